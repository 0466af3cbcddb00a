// The camera switcher cycling through three viewpoints, and the initializer.
#include <gtest/gtest.h>

#include <cmath>

#include "bridge/bb_camera_switcher.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Loads small JSON scenes into a FixtureWorld, runs a frame so that the components start, and
// checks what they did to the scene and the log. The switcher cases call Button_Camera() directly
// and compare the camera with the viewpoint it should have reached. The initializer case counts
// root objects by name.
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;

// Views stands at z 100, so a viewpoint's local and world places differ: V0 is at (0, 10, -20)
// under its parent but at (0, 10, 80) in the world. Each viewpoint also has its own rotation,
// which makes a wrong index show up in both checks.
constexpr const char* camera_scene = R"({"objects": [
  {"name": "Switcher", "components": [{"type": "BB_CameraSwitcher",
    "CameraPositions": ["Views/V0", "Views/V1", "Views/V2"], "Camer": "Camera"}]},
  {"name": "Views", "position": [0, 0, 100], "children": [
    {"name": "V0", "position": [0, 10, -20], "rotation": [20, 0, 0]},
    {"name": "V1", "position": [30, 5, 0], "rotation": [0, -90, 0]},
    {"name": "V2", "position": [0, 40, 0], "rotation": [90, 0, 0]}]},
  {"name": "Camera", "position": [1, 2, 3]}]})";

void expect_near(const Vec3& a, const Vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(BridgeCameraSwitcher, PressesCycleThroughViewpointsOneTwoZero) {
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(camera_scene));
    fx.frames(1);
    auto& switcher = *fx.object("Switcher").get_component<BB_CameraSwitcher>();
    SceneObject& camera = fx.object("Camera");
    // The first press goes to 1, not 0, and the third wraps from 2 back to 0.
    const int expected[] = {1, 2, 0, 1, 2};
    for (int press = 0; press < 5; ++press) {
        switcher.Button_Camera();
        const std::string what = "press " + std::to_string(press + 1);
        ASSERT_EQ(switcher.CurrentCamera, expected[press]) << what;
        const Transform& view = fx.object("Views/V" + std::to_string(expected[press])).transform();
        expect_near(camera.transform().position(), view.position(), what);
        // This is the turn left over between camera and viewpoint. No turn gives w = 1 or -1,
        // since q and -q are the same rotation, hence the abs.
        const Quat q = camera.transform().rotation() * glm::inverse(view.rotation());
        EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-4f) << what;
        EXPECT_EQ(camera.parent(), &view.object()) << what;
    }
    EXPECT_EQ(fx.log().count("Camera changed!"), 5u);

    // The camera rides its viewpoint.
    fx.object("Views/V2").transform().move({0, 0, 7}, Space::world);
    // The fifth press left the camera under V2, so the move takes both from z 100 to z 107 without
    // another press.
    expect_near(camera.transform().position(), fx.object("Views/V2").transform().position(), "after the move");
}

TEST(BridgeCameraSwitcher, WithoutViewpointsItOnlyReports) {
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Switcher", "components": [{"type": "BB_CameraSwitcher", "Camer": "Camera"}]},
      {"name": "Camera", "position": [1, 2, 3]}]})"));
    fx.frames(1);
    fx.object("Switcher").get_component<BB_CameraSwitcher>()->Button_Camera();
    expect_near(fx.object("Camera").transform().position(), {1, 2, 3}, "camera stays");
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "no CameraPositions"));
}

// Three frames give a second copy, or one of Boats, the time to appear. The empty world then
// covers a missing list, which is logged as an error.
TEST(BridgeInitializer, CreatesOneCopyOfTheFirstTemplateOnly) {
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"templates": {"Crowd": {"name": "Crowd", "position": [4, 0, 2]},
                                          "Boats": {"name": "Boats"}},
      "objects": [{"name": "Init", "components": [{"type": "BB_Initializer",
                    "templatesToInitialize": ["Crowd", "Boats"]}]}]})"));
    fx.frames(3);
    int crowds = 0;
    for (const auto& r : fx.world().roots()) {
        EXPECT_NE(r->name(), "Boats");
        if (r->name() == "Crowd") {
            ++crowds;
            expect_near(r->transform().position(), {4, 0, 2}, "the template's own place");
        }
    }
    EXPECT_EQ(crowds, 1);

    FixtureWorld empty;
    ASSERT_TRUE(empty.load(R"({"objects": [{"name": "Init", "components": [{"type": "BB_Initializer"}]}]})"));
    empty.frames(1);
    EXPECT_TRUE(empty.log().contains(LogLevel::error, "no template to create"));
}

}  // namespace
}  // namespace crane
