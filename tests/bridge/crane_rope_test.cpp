// Rope models stretched from their anchor down to the hook, and the hanging hook's rope
// length on the "VerticalHookPosition" axis.
#include <gtest/gtest.h>

#include "bridge/bb_derek_crane_tros_scaler.h"
#include "bridge/bb_hook_position.h"
#include "bridge/bb_tros_scaler.h"
#include "tests/bridge/crane_scenes.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Two kinds of rope are checked: models whose scale is worked out from the height between anchor
// and hook, and a hook that hangs at a stored length below its source. The stored length starts
// from the layout, changes with the axis and is kept within its limits, while the hook's position
// follows the source. Scene text is built for the case, frames run, and scale, Distance or
// position is read back.
inline namespace CRANE_UNIT_ID {

using test::frame;

TEST(RopeScalers, StretchToTheHook) {
    struct Case {
        const char* type;
        const char* multiplier;  // scene text; empty keeps the default
        float anchor_y, hook_y;
        Vec3 scale;
        const char* why;
    } cases[] = {
        {"BB_TrosScaler", "", 40, 20, {1, 1, 5}, "default multiplier 0.25 along local z"},
        {"BB_TrosScaler", ", \"multiplier\": 2", 40, 37, {1, 1, 6}, "scene multiplier"},
        {"BB_TrosScaler", "", 20, 24, {1, 1, -1}, "hook above the anchor: a negative length"},
        {"BB_DerekCraneTrosScaler", "", 30, 20, {7.18f, 101, 7.18f}, "default 10.1 along local y, fixed section"},
        {"BB_DerekCraneTrosScaler", ", \"multiplier\": 0.5", 30, 34, {7.18f, -2, 7.18f}, "hook above: negative"},
    };
    for (const auto& c : cases) {
        test::FixtureWorld fx;
        // The hook is 3 and 1 to the side, but the scale goes by height alone: (40 - 20) x 0.25 =
        // 5. The multiplier text is pasted after the Hook field, so it brings its own comma.
        ASSERT_TRUE(fx.load(std::string(R"({"objects": [{"name": "Hook", "position": [3, )") + std::to_string(c.hook_y) +
                            R"(, 1]}, {"name": "Rope", "position": [0, )" + std::to_string(c.anchor_y) +
                            R"(, 0], "components": [{"type": ")" + c.type + R"(", "Hook": "Hook")" + c.multiplier +
                            "}]}]}"));
        fx.frames(1);
        const Vec3 s = fx.object("Rope").transform().local_scale();
        EXPECT_NEAR(s.x, c.scale.x, 1e-4f) << c.why;
        EXPECT_NEAR(s.y, c.scale.y, 1e-3f) << c.why;
        EXPECT_NEAR(s.z, c.scale.z, 1e-4f) << c.why;
    }
}

TEST(HangingHook, RopeLengthFollowsTheAxisWithinItsLimits) {
    struct Case {
        float axis;
        double seconds;
        float distance;
        const char* limits;  // scene fields
        const char* why;
    } cases[] = {
        {0, 1.0, 15, "", "taken from the layout at start: arm tip 40, hook 25"},
        {-1, 2.0, 25, "", "a negative axis lengthens the rope, 5 units per second"},
        {-1, 10.0, 35, "", "up to the default DistanceLimitMax of 35"},
        {1, 1.0, 10, "", "a positive axis shortens it"},
        {1, 10.0, 2, "", "down to the default DistanceLimitMin of 2"},
        {-1, 10.0, 20, R"(, "DistanceLimitMax": 20, "DistanceLimitMin": 12)", "scene limits"},
        {1, 10.0, 12, R"(, "DistanceLimitMax": 20, "DistanceLimitMin": 12)", "scene limits, short end"},
    };
    for (const auto& c : cases) {
        test::FixtureWorld fx;
        ASSERT_TRUE(fx.load(test::hanging_hook_scene(c.limits)));
        auto* hook = fx.object("Hook").get_component<BB_HookPosition>();
        fx.world().axes().set("VerticalHookPosition", c.axis);
        fx.seconds(c.seconds);
        // The limit holds exactly: 10 seconds at 5 units per second would take 15 to 65, yet 35 is
        // met within 0.001, well under a frame's step of 0.083.
        EXPECT_NEAR(hook->Distance, c.distance, 1e-3f) << c.why;
        EXPECT_FALSE(hook->PlacedPiece);
        // The hook hangs at the length of the frame before.
        const float shown = fx.object("Hook").transform().position().y;
        EXPECT_NEAR(40 - shown, c.distance, 5 * frame + 1e-3f) << c.why;
    }
}

TEST(HangingHook, HangsBelowAMovingSource) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(test::hanging_hook_scene()));
    // This frame runs with the source still at 40, so the length of 15 comes from the layout.
    // After the move the hook has to be at 44 - 15 = 29, with the source's x and z.
    fx.frames(1);
    fx.object("ArmTip").transform().set_position({7, 44, -3});
    fx.frames(1);
    EXPECT_EQ(fx.object("Hook").transform().position(), Vec3(7, 29, -3));
}

TEST(HangingHook, NoSourceIsReportedOnce) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [{"name": "Hook", "position": [0, 5, 0], "components": [{"type": "BB_HookPosition"}]}]})"));
    // Without a source the hook has nothing to hang from, so it stays where the layout put it, and
    // the report isn't repeated over the five frames.
    fx.frames(5);
    EXPECT_EQ(fx.log().count("CopySource is not set"), 1u);
    EXPECT_EQ(fx.object("Hook").transform().position(), Vec3(0, 5, 0));
}

}  // namespace
}  // namespace crane
