// Pointer presses through the main camera, and the camera's screen rays.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/core/camera.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

const char* press_scene = R"({"objects": [
    {"name": "Eye", "position": [0, 5, -10], "components": [{"type": "Camera", "main": true, "field_of_view": 60}]},
    {"name": "Spare", "tag": "MainCamera", "position": [0, 50, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Button", "position": [0, 5, 0], "components": [{"type": "CollisionBox", "size": [2, 2, 2]},
                                                             {"type": "ContactRecorder"}, {"type": "ContactRecorder"}]},
    {"name": "Behind", "position": [0, 5, 5], "components": [{"type": "CollisionBox", "size": [4, 4, 1]},
                                                             {"type": "ContactRecorder"}]}
]})";

TEST(Pointer, APressAtTheScreenCentrePressesTheFirstColliderHit) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(press_scene));
    fw.world().set_screen_size(1280, 720);
    step(fw);
    EXPECT_EQ(physics(fw).press_at_screen(Vec2(640, 360)), &fw.object("Button"));
    for (auto* r : fw.object("Button").get_components<ContactRecorder>()) EXPECT_EQ(r->presses, 1);
    EXPECT_EQ(fw.object("Behind").get_component<ContactRecorder>()->presses, 0);
    // A disabled behaviour is not pressed; the object's other one is.
    fw.object("Button").get_components<ContactRecorder>()[0]->set_enabled(false);
    physics(fw).press_object(fw.object("Button"));
    EXPECT_EQ(fw.object("Button").get_components<ContactRecorder>()[0]->presses, 1);
    EXPECT_EQ(fw.object("Button").get_components<ContactRecorder>()[1]->presses, 2);
    // Off to the side the ray passes the button and finds what is behind it.
    EXPECT_EQ(physics(fw).press_at_screen(Vec2(640 + 80, 360)), &fw.object("Behind"));
    EXPECT_EQ(physics(fw).press_at_screen(Vec2(0, 0)), nullptr);
}

TEST(Pointer, ScreenRaysGoThroughTheNearPlaneWithBottomLeftOrigin) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(press_scene));
    fw.world().set_screen_size(1280, 720);
    Camera* cam = Camera::find_main(fw.world());
    ASSERT_EQ(cam, fw.object("Eye").get_component<Camera>());
    const Ray centre = cam->screen_point_to_ray(Vec2(640, 360));
    EXPECT_NEAR(glm::length(centre.direction - Vec3(0, 0, 1)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(centre.origin - Vec3(0, 5, -10 + 0.3f)), 0.0f, 1e-5f);
    // The top right corner: half the field of view up, as much more to the right as
    // the screen is wider than tall.
    const Ray corner = cam->screen_point_to_ray(Vec2(1280, 720));
    const float t = std::tan(glm::radians(30.0f));
    const Vec3 d = glm::normalize(Vec3(t * 1280.0f / 720.0f, t, 1));
    EXPECT_NEAR(glm::length(corner.direction - d), 0.0f, 1e-5f);
    EXPECT_NEAR(corner.origin.z, -10 + 0.3f, 1e-5f);
    const Ray bottom_left = cam->screen_point_to_ray(Vec2(0, 0));
    EXPECT_LT(bottom_left.direction.x, 0);
    EXPECT_LT(bottom_left.direction.y, 0);
}

TEST(Pointer, TheMainCameraIsTheMarkedOneElseTheTaggedOne) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(press_scene));
    fw.object("Eye").set_active(false);
    Camera* cam = Camera::find_main(fw.world());
    ASSERT_EQ(cam, fw.object("Spare").get_component<Camera>());
    // Turned 90 about x it looks straight down.
    EXPECT_NEAR(cam->screen_point_to_ray(Vec2(640, 360)).direction.y, -1.0f, 1e-5f);
    fw.object("Spare").set_active(false);
    EXPECT_EQ(Camera::find_main(fw.world()), nullptr);
    EXPECT_EQ(physics(fw).press_at_screen(Vec2(640, 360)), nullptr);
    EXPECT_TRUE(fw.log().contains(LogLevel::warning, "no main camera"));
}

}  // namespace
}  // namespace crane::test
