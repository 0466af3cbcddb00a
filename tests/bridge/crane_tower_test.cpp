// The tower crane: the trolley counter and its bounds, the hook's height limits, slewing
// and rail travel, and a scene that leaves a reference out.
#include <gtest/gtest.h>

#include <cmath>

#include "bridge/bb_tower_crane_controls.h"
#include "tests/bridge/crane_scenes.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// The tower rig is loaded, one or more axes are held, time runs, and the parts' transforms and the
// crane's public fields are read back. The limits work in two ways, which sets the tolerances:
// trolley and rail travel may pass a bound by one step, while the hook's height has to land on the
// bound itself. The last two tests cover a stopped clock and an absent hook reference.
inline namespace CRANE_UNIT_ID {

using test::frame;

// crane stays null when loading fails, so a test asserts on it before anything else.
struct Tower {
    test::FixtureWorld fx;
    BB_TowerCraneControls* crane = nullptr;

    explicit Tower(const std::string& fields = "") {
        if (!fx.load(test::tower_scene(fields))) return;
        crane = fx.object("Tower").get_component<BB_TowerCraneControls>();
    }
    Transform& part(const char* path) { return fx.object(path).transform(); }
    void hold(const char* axis, float v) { fx.world().axes().set(axis, v); }
};

// One unit of the counter is 10 units along the jib, and it falls as the trolley runs out: 10 down
// to 9.3 gives 7 units, 10 up to 10.4 gives 4 back.
TEST(TowerCrane, TrolleyRunsUntilItsCounterPassesABound) {
    struct Case {
        float axis;
        double dt;
        float counter_after;  // within one frame's step past the bound
        float travel;         // along the jib, +x is the trolley's own -up
        const char* why;
    } cases[] = {
        {1.0f, frame, 9.3f, 7.0f, "out along the jib from the default counter: 7 units"},
        {-1.0f, frame, 10.4f, -4.0f, "back towards the tower: 4 units"},
        {0.5f, frame, 9.3f, 7.0f, "half speed, same stop"},
        {1.0f, 0.25, 9.25f, 7.5f, "long frames: the bound is tested before the step, so it passes by one step"},
    };
    for (const auto& c : cases) {
        Tower t;
        ASSERT_NE(t.crane, nullptr);
        const Vec3 start = t.part("Tower/Top/Trolley").position();
        t.hold("Vertical2", c.axis);
        t.fx.seconds(4.0, c.dt);  // far longer than the run takes
        // With dt 0.25 the counter goes 9.75, 9.5, 9.25 and stops below 9.3 after three steps of
        // 2.5 units, hence 7.5 of travel.
        const float step = static_cast<float>(std::abs(c.axis) * c.dt);
        EXPECT_NEAR(t.crane->HookBaseLimit, c.counter_after, step + 1e-4f) << c.why;
        // The tolerance above would also accept a stop just short of the bound; this requires the
        // counter to have reached it.
        if (c.axis > 0) {
            EXPECT_LE(t.crane->HookBaseLimit, t.crane->HookBaseLimit_Min) << c.why;
        }
        if (c.axis < 0) {
            EXPECT_GE(t.crane->HookBaseLimit, t.crane->HookBaseLimit_Max) << c.why;
        }
        const Vec3 moved = t.part("Tower/Top/Trolley").position() - start;
        EXPECT_NEAR(moved.x, c.travel, 10.0f * step + 1e-3f) << c.why;
        EXPECT_NEAR(moved.y, 0.0f, 1e-3f) << c.why;
        EXPECT_NEAR(moved.z, 0.0f, 1e-3f) << c.why;
        EXPECT_FLOAT_EQ(t.crane->Vert2, c.axis);

        // Stopped at the bound, it still runs the other way.
        t.hold("Vertical2", -c.axis);
        const float before = t.part("Tower/Top/Trolley").position().x;
        t.fx.frames(6);
        // Six frames are 0.1 seconds, 1 unit at full axis, too short to reach the opposite bound,
        // so the whole reverse run counts.
        EXPECT_NEAR(t.part("Tower/Top/Trolley").position().x - before, -c.axis * 10.0f * 6 * frame, 1e-3f) << c.why;
    }
}

TEST(TowerCrane, HookStaysBetween13And41) {
    struct Case {
        float start_y;
        float axis;
        double seconds;
        float end_y;
        const char* why;
    } cases[] = {
        {30, 1, 2.0, 41, "driven up at full speed, stops at 41"},
        {30, -1, 3.0, 13, "driven down, stops at 13"},
        {30, 0.5f, 0.5, 32.5f, "half speed: 5 units per second"},
        {45, 0, frame, 41, "put above 41 by something else: back to 41 in the same frame"},
        {5, 0, frame, 13, "put below 13: back to 13"},
        {45, -1, 0.2, 41, "above 41 and driven down: the clamp wins that frame, then it goes down"},
    };
    for (const auto& c : cases) {
        Tower t;
        ASSERT_NE(t.crane, nullptr);
        Transform& hook = t.part("Tower/Top/Trolley/Hook");
        hook.set_position({10, c.start_y, 400});
        t.hold("VerticalHookPosition", c.axis);
        t.fx.seconds(c.seconds);
        float expected = c.end_y;
        // The first frame is spent on the clamp to 41, so only 0.2 - 1/60 seconds of driving
        // count: 41 - 1.83 is about 39.17.
        if (c.start_y > 41 && c.axis < 0) expected = 41 + c.axis * 10.0f * static_cast<float>(c.seconds - frame);
        EXPECT_NEAR(hook.position().y, expected, 1e-3f) << c.why;
        EXPECT_NEAR(hook.position().x, 10, 1e-4f) << c.why;
        EXPECT_NEAR(hook.position().z, 400, 1e-4f) << c.why;
        EXPECT_FLOAT_EQ(t.crane->VertHook, c.axis);
    }
}

TEST(TowerCrane, SlewsAndTravelsItsRails) {
    struct Case {
        float horizontal, moving;
        double seconds;
        float yaw;  // of the tower top, degrees about world up
        float z;
        const char* why;
    } cases[] = {
        {1, 0, 1.0, 40, 400, "slews 40 degrees per second"},
        {-0.5f, 0, 1.0, -20, 400, "the other way at half speed"},
        {0, 1, 1.0, 0, 410, "drives along world z, 10 units per second"},
        {0, 1, 3.0, 0, 416, "stops at the front end of the rails"},
        {0, -1, 3.0, 0, 385, "and at the back end"},
    };
    // Without rail ends, 3 seconds would carry the crane from 400 to 430 or 370 instead of 416 or
    // 385.
    for (const auto& c : cases) {
        Tower t;
        ASSERT_NE(t.crane, nullptr);
        t.hold("Horizontal2", c.horizontal);
        t.hold("Moving", c.moving);
        t.fx.seconds(c.seconds);
        const Vec3 jib = t.part("Tower/Top").rotation() * Vec3(1, 0, 0);
        // A positive turn about world up swings +x towards -z, so the angle is negated to come out
        // positive.
        const float yaw = -std::atan2(jib.z, jib.x) * 180.0f / pi;
        EXPECT_NEAR(yaw, c.yaw, 1e-2f) << c.why;
        // The rail ends are tested before the step: one frame's step past them at most.
        EXPECT_NEAR(t.part("Tower").position().z, c.z, 10.0f * frame + 1e-3f) << c.why;
        EXPECT_FLOAT_EQ(t.crane->Hor2, c.horizontal);
        EXPECT_FLOAT_EQ(t.crane->Moving, c.moving);
    }
}

TEST(TowerCrane, NothingMovesWhileTimeIsStopped) {
    Tower t;
    ASSERT_NE(t.crane, nullptr);
    for (const char* axis : {"Vertical2", "Horizontal2", "VerticalHookPosition", "Moving"}) t.hold(axis, 1);
    // Frames still run and the axes are still held at 1, so only the zero time step can stop the
    // movement. A move not scaled by time would show after 30 frames.
    t.fx.time().scale = 0;
    t.fx.frames(30);
    EXPECT_EQ(t.part("Tower").position(), Vec3(0, 0, 400));
    EXPECT_NEAR(t.part("Tower/Top/Trolley/Hook").position().y, 30, 1e-4f);
    EXPECT_EQ(t.crane->HookBaseLimit, 10);
}

TEST(TowerCrane, MissingHookIsReportedOnceAndTheRestStillWorks) {
    test::FixtureWorld fx;
    // The rig is spelled out here because tower_rig names a Hook itself.
    ASSERT_TRUE(fx.load(test::with_extra(R"({"name": "Tower", "components": [{"type": "BB_TowerCraneControls",
        "TowerBase": "Tower/Top", "HookBase": "Tower/Top/Trolley"}],
        "children": [{"name": "Top", "children": [{"name": "Trolley"}]}]})", "")));
    fx.world().axes().set("Horizontal2", 1);
    fx.world().axes().set("VerticalHookPosition", 1);
    fx.frames(10);
    EXPECT_EQ(fx.log().count("Hook is not set"), 1u);
    // Quat takes w first, so this is no rotation; ten frames at 40 degrees per second turn the top
    // by about 6.7 degrees.
    EXPECT_NE(fx.object("Tower/Top").transform().rotation(), Quat(1, 0, 0, 0)) << "the tower still slews";
}

}  // namespace
}  // namespace crane
