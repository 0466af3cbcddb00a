// The telescopic arm: the dead zone of its axis, its limits and its per-frame step.
#include <gtest/gtest.h>

#include "tests/harness/fixture_world.h"
#include "yard/telescopic_arm.h"

namespace crane {
// Sets the "Moving" axis, runs frames and checks the local x of an arm that hangs under a boom.
// The table covers the dead zone, both limits and limits given by the scene, with the end position
// worked out from start, axis and frame count. The other tests cover a full run outwards, frames
// of unequal length, and a stopped clock.
inline namespace CRANE_UNIT_ID {

// The arm sits on a moved, turned boom so that local and world x differ.
std::string arm_scene(float start_x, const char* fields = "") {
    // The fields go straight after the "type" member, so a non-empty string must start with a
    // comma, as in the scene_limits cases.
    return std::string(R"({"objects": [
  {"name": "Boom", "position": [100, 5, 3], "rotation": [0, 90, 30], "children": [
    {"name": "Arm", "position": [)") +
           std::to_string(start_x) + R"(, 0.5, 0.25], "components": [{"type": "TelescopicArm")" + fields + R"(}]}
  ]}
]})";
}

// The expected x is the start plus frames times step times axis, unless the dead zone or a limit
// cuts the movement short. For half_out that is 3.0 + 4 * 0.1 * 0.5 = 3.2.
struct ArmCase {
    const char* name;
    float start_x;
    float axis;
    int frames;
    float expected_x;
    const char* fields = "";
};
void PrintTo(const ArmCase& c, std::ostream* os) { *os << c.name; }

class TelescopicArmSteps : public ::testing::TestWithParam<ArmCase> {};

TEST_P(TelescopicArmSteps, MovesByStepTimesAxisPerFrameWithinItsLimits) {
    const ArmCase& c = GetParam();
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(arm_scene(c.start_x, c.fields)));
    fx.world().axes().set("Moving", c.axis);
    fx.frames(c.frames);
    SceneObject& arm = fx.object("Boom/Arm");
    EXPECT_NEAR(arm.transform().local_position().x, c.expected_x, 1e-4f);
    // Moving along the boom must leave the other two local coordinates as loaded; a step taken
    // along world x would change them on this turned boom.
    EXPECT_FLOAT_EQ(arm.transform().local_position().y, 0.5f);
    EXPECT_FLOAT_EQ(arm.transform().local_position().z, 0.25f);
    // The component keeps the raw axis value, even inside the dead zone or when a limit holds the
    // arm.
    EXPECT_FLOAT_EQ(arm.get_component<TelescopicArm>()->moving, c.axis);
}

// The limit is compared with the position before the step, and the result is not clamped: from
// 7.75 one step is still allowed and ends at 7.85, and the other four frames do nothing. In
// scene_limits four steps of 0.5 reach 2 and the remaining six frames add nothing.
INSTANTIATE_TEST_SUITE_P(
    Yard, TelescopicArmSteps,
    ::testing::Values(
        // The dead zone: exactly 0.1 either way is not a push.
        ArmCase{"at_plus_threshold", 3.0f, 0.1f, 5, 3.0f}, ArmCase{"at_minus_threshold", 3.0f, -0.1f, 5, 3.0f},
        ArmCase{"released", 3.0f, 0.0f, 5, 3.0f},
        ArmCase{"just_past_plus_threshold", 3.0f, 0.11f, 10, 3.11f},
        ArmCase{"just_past_minus_threshold", 3.0f, -0.11f, 10, 2.89f},
        ArmCase{"half_out", 3.0f, 0.5f, 4, 3.2f}, ArmCase{"full_in", 3.0f, -1.0f, 3, 2.7f},
        // Near a limit the last step may pass it, then the arm stops.
        ArmCase{"overshoots_max_once", 7.75f, 1.0f, 5, 7.85f}, ArmCase{"overshoots_min_once", 0.05f, -1.0f, 5, -0.05f},
        ArmCase{"at_max_stays", 7.8f, 1.0f, 5, 7.8f}, ArmCase{"at_min_stays", 0.0f, -1.0f, 5, 0.0f},
        ArmCase{"at_max_comes_back", 7.8f, -1.0f, 2, 7.6f}, ArmCase{"at_min_goes_out", 0.0f, 1.0f, 2, 0.2f},
        // Scene limits and step.
        ArmCase{"scene_limits", 0.0f, 1.0f, 10, 2.0f, R"(, "min_x": -1, "max_x": 2, "step": 0.5)"},
        ArmCase{"scene_limits_back", 0.0f, -1.0f, 10, -1.0f, R"(, "min_x": -1, "max_x": 2, "step": 0.5)"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(TelescopicArm, FullyPushedFromInsideReachesTheOuterLimitAndStopsThere) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(arm_scene(0.0f)));
    fx.world().axes().set("Moving", 1.0f);
    SceneObject& arm = fx.object("Boom/Arm");
    int frames = 0;
    // The cap of 200 frames ends the loop if the arm never arrives, so the test fails on the count
    // below instead of hanging.
    while (arm.transform().local_position().x < 7.8f && frames < 200) {
        fx.frames(1);
        ++frames;
    }
    // 78 steps of 0.1, give or take one for rounding.
    EXPECT_GE(frames, 78);
    EXPECT_LE(frames, 79);
    const float out = arm.transform().local_position().x;
    // The last step starts below 7.8, so the arm can pass the limit by less than one step.
    EXPECT_LT(out, 7.8f + 0.1f);
    fx.frames(20);
    EXPECT_EQ(arm.transform().local_position().x, out);
}

TEST(TelescopicArm, StepDoesNotDependOnFrameLength) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(arm_scene(1.0f)));
    fx.world().axes().set("Moving", 1.0f);
    // Frames of 0.5 s and 0.001 s must each move the arm by 0.1, taking it from 1.0 to 1.2.
    fx.frames(1, 0.5);
    fx.frames(1, 0.001);
    EXPECT_NEAR(fx.object("Boom/Arm").transform().local_position().x, 1.2f, 1e-5f);
}

TEST(TelescopicArm, StaysPutWhileTimeIsStopped) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(arm_scene(3.0f)));
    fx.world().axes().set("Moving", 1.0f);
    fx.world().set_time_scale(0);
    fx.frames(10);
    EXPECT_FLOAT_EQ(fx.object("Boom/Arm").transform().local_position().x, 3.0f);
    // The axis is still pushed from before, so the first running frame moves the arm by one step
    // and makes up nothing for the ten stopped ones.
    fx.world().set_time_scale(1);
    fx.frames(1);
    EXPECT_NEAR(fx.object("Boom/Arm").transform().local_position().x, 3.1f, 1e-5f);
}

}  // namespace
}  // namespace crane
