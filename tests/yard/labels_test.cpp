// Labels that face the camera: one takes a target's orientation, one turns about the
// vertical toward the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/harness/fixture_world.h"
#include "yard/text_look_in_camera.h"

namespace crane {
// Checks two ways of keeping a label readable. TextLookInCamera copies the world rotation of its
// target, or of the main camera when none is set, at once or blended over frames; WorldGUI changes
// only the label's turn about the vertical. Each test loads a small scene, runs frames and
// compares world rotations, mostly through angle_between. The scenes hold decoy cameras, so
// picking the first camera found would fail.
inline namespace CRANE_UNIT_ID {

// The angle of the turn from a to b is 2 x acos of the dot product; a dot of 0.7071 gives 90
// degrees. The absolute value is needed because q and -q are the same rotation, and the cap at 1
// because rounding can push the dot just above it, where acos gives NaN.
float angle_between(const Quat& a, const Quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

// The cameras and the labels hang under turned parents: world rotations count. The
// first camera in the scene is not the main one.
std::string label_scene(const std::string& label_component) {
    // The component's text is pasted into the scene as it is, so it must be one complete JSON
    // object.
    return R"({"objects": [
  {"name": "Other", "children": [{"name": "Eye", "rotation": [-20, 200, 5], "components": [{"type": "Camera"}]}]},
  {"name": "Rig", "rotation": [0, 30, 0], "children": [
    {"name": "Camera", "position": [0, 10, -10], "rotation": [35, 10, 0], "components": [{"type": "Camera", "main": true}]}]},
  {"name": "Board", "rotation": [0, -60, 0], "children": [
    {"name": "Label", "rotation": [5, 5, 5], "components": [)" +
           label_component + R"(]}]}
]})";
}

// One way of setting up the component and the object it should follow. The name becomes part of
// the test's name, so it may hold only letters, digits and underscores and must not repeat.
struct LookCase {
    const char* name;
    const char* component;
    const char* followed;  // whose rotation it takes
};
// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class TextLookInCameraCopies : public ::testing::TestWithParam<LookCase> {};

// The target is turned between the two frames, so a rotation copied only once at the start would
// fail the second check.
TEST_P(TextLookInCameraCopies, TakesItsTargetsWorldRotationEveryFrame) {
    const LookCase& c = GetParam();
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(label_scene(c.component)));
    SceneObject& label = fx.object("Board/Label");
    SceneObject& followed = fx.object(c.followed);
    fx.frames(1);
    // The tolerance cannot be much smaller: a dot only 6e-8 short of 1, one rounding step in a
    // float, already reads as about 0.04 degrees.
    EXPECT_LT(angle_between(label.transform().rotation(), followed.transform().rotation()), 0.05f);
    followed.transform().set_euler_angles(Vec3(0, 90, 15));
    fx.frames(1);
    EXPECT_LT(angle_between(label.transform().rotation(), followed.transform().rotation()), 0.05f);
}

// In the last case the blend's share is mult times the frame's length, so 100 reaches the whole
// way for a frame of 0.01 or longer and the result equals a plain copy.
INSTANTIATE_TEST_SUITE_P(
    Yard, TextLookInCameraCopies,
    ::testing::Values(LookCase{"main_camera_when_unset", R"({"type": "TextLookInCamera"})", "Rig/Camera"},
                      LookCase{"set_target", R"({"type": "TextLookInCamera", "target": "Other/Eye"})", "Other/Eye"},
                      LookCase{"blend_that_covers_the_whole_way",
                               R"({"type": "TextLookInCamera", "isLerp": true, "mult": 100})", "Rig/Camera"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// With mult 2 and frames of 0.05 the share is 0.1, so each frame leaves about 0.9 of the gap, and
// ten frames leave about 0.35 of it.
TEST(TextLookInCamera, BlendedTurnsPartWayEachFrameAndSettlesOnTheTarget) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(label_scene(R"({"type": "TextLookInCamera", "target": "Other/Eye", "isLerp": true, "mult": 2})")));
    SceneObject& label = fx.object("Board/Label");
    const Quat eye = fx.object("Other/Eye").transform().rotation();
    float gap = angle_between(label.transform().rotation(), eye);
    // A wide gap at the start keeps the ten steps well clear of rounding.
    ASSERT_GT(gap, 90.0f);
    for (int i = 0; i < 10; ++i) {
        fx.frames(1, 0.05);  // a tenth of what is left
        const float now = angle_between(label.transform().rotation(), eye);
        ASSERT_LT(now, gap);
        // The lower bound tells a blend from a jump: a label that snapped to its target would fall
        // to nearly nothing in one frame.
        ASSERT_GT(now, 0.5f * gap);
        gap = now;
    }
    // A stopped clock makes the share zero, so the label keeps the rotation it had part of the
    // way.
    fx.world().set_time_scale(0);
    const Quat held = label.transform().rotation();
    fx.frames(5, 0.05);
    EXPECT_LT(angle_between(label.transform().rotation(), held), 1e-3f);
    fx.world().set_time_scale(1);
    // 0.9 to the power of 400 is practically nothing, so what is left here is rounding.
    fx.frames(400, 0.05);
    EXPECT_LT(angle_between(label.transform().rotation(), eye), 0.05f);
}

// With nothing to follow, the component must leave the authored rotation alone and not reset it.
TEST(TextLookInCamera, WithNoTargetAndNoCameraStaysAsItIs) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [{"name": "Label", "rotation": [5, 6, 7], "components": [{"type": "TextLookInCamera"}]}]})"));
    fx.frames(3);
    EXPECT_LT(angle_between(fx.object("Label").transform().rotation(), quat_from_euler({5, 6, 7})), 0.05f);
}

struct FaceCase {
    const char* name;
    Vec3 camera;  // world position
    float yaw;    // the label's y angle after a frame
};
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class WorldGUIFaces : public ::testing::TestWithParam<FaceCase> {};

// The yaw is the direction from label to camera in the ground plane. For "right" the camera is 7
// along x and 0 along z, giving 90; for "diagonal" it is 5 and 5, giving 45. The untagged camera,
// listed first, must be passed over for the one tagged MainCamera.
TEST_P(WorldGUIFaces, TurnsAboutTheVerticalTowardTheCameraKeepingItsTilt) {
    const FaceCase& c = GetParam();
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Side", "position": [2, 1, -40], "components": [{"type": "Camera"}]},
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Sign", "position": [2, 1, 2], "children": [
        {"name": "Label", "rotation": [10, 123, 20], "components": [{"type": "WorldGUI"}]}]}
    ]})"));
    // Moved after the load but before the first frame, so the label's first turn already uses the
    // case's position.
    fx.object("Cam").transform().set_position(c.camera);
    fx.frames(1);
    const Vec3 e = fx.object("Sign/Label").transform().euler_angles();
    // The tilts of 10 and 20 are those the scene gives the label; only its 123 about the vertical
    // may be replaced.
    EXPECT_NEAR(e.x, 10.0f, 0.01f);
    EXPECT_NEAR(e.z, 20.0f, 0.01f);
    EXPECT_NEAR(e.y, c.yaw, 0.01f);
}

// The label is at world (2, 1, 2); its forward points from it to the camera, whose
// height does not change the turn.
INSTANTIATE_TEST_SUITE_P(Yard, WorldGUIFaces,
                         ::testing::Values(FaceCase{"ahead", {2, 1, 12}, 0}, FaceCase{"right", {9, 1, 2}, 90},
                                           FaceCase{"behind_and_above", {2, 30, -5}, 180},
                                           FaceCase{"left", {-3, 1, 2}, 270}, FaceCase{"diagonal", {7, 0, 7}, 45}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The only camera is both tagged and marked main, but its object is inactive, so it does not count
// and the label keeps its 123 degrees.
TEST(WorldGUI, WithoutALiveCameraStaysAsItIs) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Off", "active": false, "tag": "MainCamera", "position": [9, 0, 0], "components": [{"type": "Camera", "main": true}]},
      {"name": "Label", "rotation": [10, 123, 20], "components": [{"type": "WorldGUI"}]}]})"));
    fx.frames(2);
    const Vec3 e = fx.object("Label").transform().euler_angles();
    EXPECT_NEAR(e.y, 123.0f, 0.01f);
}

}  // namespace
}  // namespace crane
