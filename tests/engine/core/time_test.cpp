// Delayed calls and routines run in scaled time and end with their behaviour.
#include <gtest/gtest.h>

#include "tests/harness/fixture_world.h"

namespace crane {
// Steps a fixture world by whole frames and reads what happened from the strings a scene component
// adds to its seen list. SetUp loads a scene with one object and keeps its component in t; a test
// then schedules calls or a routine on t, moves time on with fx.frames and compares seen or the
// scheduler's counts. Calls name their operation by a string, which must match a name registered
// in describe. The frame numbers in the strings count from 0, so the sixth frame run is stamped 5.
inline namespace CRANE_UNIT_ID {

struct Timed : Behaviour {
    std::vector<std::string> seen;
    void Ping() { seen.push_back("ping@" + std::to_string(world().time().frame_count)); }
    void Tag(int n) { seen.push_back("tag" + std::to_string(n)); }
    void CancelPing() { cancel_calls("Ping"); }

    // Runs up to its first co_await as soon as it is started; each r string then marks one wait as
    // over: seconds, one frame, a condition.
    Routine Steps() {
        seen.push_back("r0");
        co_await wait_seconds(0.5);
        seen.push_back("r1@" + std::to_string(world().time().frame_count));
        co_await next_frame();
        seen.push_back("r2@" + std::to_string(world().time().frame_count));
        // The lambda holds this, so the wait relies on the component being alive. The routine
        // stays here until a test sets ready.
        co_await wait_until([this] { return ready; });
        seen.push_back("r3");
    }
    bool ready = false;
    static void describe(ClassBuilder<Timed>& c) {
        c.operation("Ping", &Timed::Ping).operation("Tag", &Timed::Tag).operation("CancelPing", &Timed::CancelPing);
    }
};
CRANE_CLASS(Timed)

class Scheduling : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test goes on with a null t.
        ASSERT_TRUE(fx.load(R"({"objects": [{"name": "T", "components": [{"type": "Timed"}]}]})"));
        t = fx.object("T").get_component<Timed>();
    }
    test::FixtureWorld fx;
    Timed* t = nullptr;
};

TEST_F(Scheduling, DelayedCallFiresAfterItsScaledSeconds) {
    t->call_later("Ping", 0.1);  // 6 frames of 1/60 s
    fx.frames(5);
    EXPECT_TRUE(t->seen.empty());
    fx.frames(1);
    EXPECT_EQ(t->seen, std::vector<std::string>{"ping@5"});
    fx.frames(30);
    EXPECT_EQ(t->seen.size(), 1u);
}

TEST_F(Scheduling, TimeScaleStretchesAndZeroStopsEverything) {
    struct Case {
        double scale;
        int frames_to_fire;  // -1: never within 600 frames
    };
    // 0.5 scaled seconds are 30 frames at scale 1. At 0.5 each frame adds half as much, so 60 are
    // needed; at 2.0 it takes 15.
    for (Case c : {Case{1.0, 30}, Case{0.5, 60}, Case{2.0, 15}, Case{0.0, -1}}) {
        t->seen.clear();
        t->cancel_calls();
        fx.world().set_time_scale(c.scale);
        t->call_later("Ping", 0.5);
        int fired_at = -1;
        for (int i = 1; i <= 600 && fired_at < 0; ++i) {
            fx.frames(1);
            if (!t->seen.empty()) fired_at = i;
        }
        EXPECT_EQ(fired_at, c.frames_to_fire) << "scale " << c.scale;
    }
    // A routine waiting seconds stands still at scale 0 too, but one-frame waits go on.
    t->seen.clear();
    // The Ping from the scale 0 case is still pending. Left in place, it would fire once the scale
    // is back at 1 and add a third string to seen.
    t->cancel_calls();
    fx.world().set_time_scale(0);
    t->start_routine(t->Steps());
    fx.frames(100);
    EXPECT_EQ(t->seen, std::vector<std::string>{"r0"});
    fx.world().set_time_scale(1);
    fx.frames(30);
    ASSERT_EQ(t->seen.size(), 2u) << ::testing::PrintToString(t->seen);
}

TEST_F(Scheduling, RoutineWaitsSecondsThenOneFrameThenACondition) {
    // The next frame to run carries this count, so the 30th one, where the half second is over, is
    // stamped start + 29.
    const long long start = fx.time().frame_count;
    t->start_routine(t->Steps());
    EXPECT_EQ(t->seen, std::vector<std::string>{"r0"}) << "runs to its first wait at once";
    fx.frames(30);
    ASSERT_EQ(t->seen.size(), 2u);
    EXPECT_EQ(t->seen[1], "r1@" + std::to_string(start + 29));
    fx.frames(1);
    ASSERT_EQ(t->seen.size(), 3u);
    EXPECT_EQ(t->seen[2], "r2@" + std::to_string(start + 30));
    fx.frames(10);
    EXPECT_EQ(t->seen.size(), 3u);
    t->ready = true;
    fx.frames(1);
    EXPECT_EQ(t->seen.back(), "r3");
    // A routine that has run to its end leaves the scheduler's count.
    EXPECT_EQ(fx.world().scheduler().routine_count(), 0u);
}

TEST_F(Scheduling, CallsAndRoutinesEndWithTheirBehaviour) {
    t->call_later("Ping", 0.1);
    t->call_repeating("Tag", 0.0, 0.1);  // wrong kind: Tag takes an int
    t->start_routine(t->Steps());
    // No frame has run yet, so both calls and the routine are still waiting. The 60 frames that
    // follow outlast the 0.1 and 0.5 second waits, and t is not touched again.
    fx.world().destroy(fx.object("T"));
    fx.frames(60);
    EXPECT_EQ(fx.world().scheduler().routine_count(), 0u);
    EXPECT_EQ(fx.world().scheduler().call_count(), 0u);
}

TEST_F(Scheduling, RepeatingCallsCancelAndWrongOperationsAreLogged) {
    t->call_repeating("Ping", 0.1, 0.1);
    fx.frames(30);  // 0.5 s: fires at 0.1, 0.2, 0.3, 0.4, 0.5
    EXPECT_EQ(t->seen.size(), 5u);
    // The cancel is itself a scheduled call, so it takes Ping away while the scheduler is at work.
    // The bound of 6 leaves room for one more Ping before that.
    t->call_later("CancelPing", 0.0);
    fx.frames(30);
    EXPECT_LE(t->seen.size(), 6u);
    EXPECT_FALSE(t->is_call_pending("Ping"));
    t->call_later("Nope", 0.0);
    fx.frames(1);
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "no operation \"Nope\""));
    EXPECT_TRUE(call_operation(*t, "Tag", Argument::of(4)));
    // A string does not fit Tag's int: the call is refused with false and adds nothing, so tag4
    // stays last in seen.
    EXPECT_FALSE(call_operation(*t, "Tag", Argument::of(std::string("x"))));
    EXPECT_EQ(t->seen.back(), "tag4");
}

TEST_F(Scheduling, PhysicsStepsFollowTheScaledClock) {
    fx.frames(60);  // one second at 1/60
    EXPECT_NEAR(fx.time().physics_clock, 1.0, 0.021);
    fx.world().set_time_scale(0);
    const double before = fx.time().physics_clock;
    fx.frames(60);
    // Compared without a tolerance, because at scale 0 the clock must not move at all.
    EXPECT_EQ(fx.time().physics_clock, before);
}

}  // namespace
}  // namespace crane
