// The derrick crane: travel between its x limits (and limits moved during a level),
// wheels and tracks that follow the axis even at a limit, the hook's height limits, and
// a track list whose pair is missing.
#include <gtest/gtest.h>

#include <cmath>

#include "bridge/bb_derek_crane_controls.h"
#include "engine/core/mesh_renderer.h"
#include "tests/bridge/crane_scenes.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// A small fixture loads the derrick rig, and the tests then hold an axis, let simulated time run
// and compare transforms and public fields with worked figures. Starting positions are set after
// loading and before the first frame. Travel, wheels, tracks and hook are read back from the same
// run, which shows how one axis drives several parts at once and which of them a limit stops.
inline namespace CRANE_UNIT_ID {

using test::frame;
constexpr float step = static_cast<float>(frame);  // one frame's travel at full axis

// crane stays null when the scene fails to load, so a test must assert on it before it touches a
// part.
struct Derek {
    test::FixtureWorld fx;
    BB_DerekCraneControls* crane = nullptr;

    explicit Derek(const std::string& fields = "", const std::string& scene = "") {
        if (!fx.load(scene.empty() ? test::derek_scene(fields) : scene)) return;
        crane = fx.object("Derek").get_component<BB_DerekCraneControls>();
    }
    Transform& part(const char* path) { return fx.object(path).transform(); }
    Vec2 track_offset(const char* path) { return fx.object(path).get_component<MeshRenderer>()->texture_offset; }
    // The wheel's turn about world forward, degrees, in -180..180.
    float wheel_turn(const char* path) {
        const Vec3 r = part(path).rotation() * Vec3(1, 0, 0);
        return std::atan2(r.y, r.x) * 180.0f / pi;
    }
    // Brings an expected turn into the range atan2 returns: 40 degrees per second for 8 seconds is
    // 320, which becomes -40.
    static float wrapped(float degrees) { return std::remainder(degrees, 360.0f); }
};

TEST(DerekCrane, TravelsBetweenItsLimitsAndKeepsTurningAtThem) {
    struct Case {
        float start_x;
        float moving;
        double seconds;
        float end_x;
        const char* why;
    } cases[] = {
        {40, 1, 1.0, 40, "at x_limit_Min with the axis at 1: stays"},
        {50, -1, 1.0, 50, "at x_limit_Max with the axis at -1: stays"},
        {45, 1, 1.0, 44, "a positive axis drives towards world -x, 1 unit per second"},
        {45, 1, 8.0, 40, "and stops at x_limit_Min"},
        {45, -0.5f, 2.0, 46, "the other way at half speed"},
        {45, -1, 8.0, 50, "up to x_limit_Max"},
    };
    for (const auto& c : cases) {
        Derek d;
        ASSERT_NE(d.crane, nullptr);
        d.part("Derek").set_position({c.start_x, 0, 0});
        d.fx.world().axes().set("Moving", c.moving);
        d.fx.seconds(c.seconds);
        // Limits are tested before the step: at most one frame's step beyond.
        EXPECT_NEAR(d.part("Derek").position().x, c.end_x, step + 1e-4f) << c.why;
        if (c.moving > 0) {
            EXPECT_LE(d.part("Derek").position().x, c.start_x) << c.why;
        }
        const float seconds = static_cast<float>(c.seconds);
        // Wheel turn goes by time and axis, not by distance: in 8 seconds at axis 1 the crane
        // stops after about 5, yet the wheels turn the full 320 degrees.
        EXPECT_NEAR(d.wheel_turn("Derek/W1"), Derek::wrapped(c.moving * 40 * seconds), 1e-2f) << c.why;
        EXPECT_NEAR(d.wheel_turn("Derek/W2"), Derek::wrapped(c.moving * 40 * seconds), 1e-2f) << c.why;
        // The right and left tracks scroll in opposite directions, and the offset is not wrapped:
        // 8 seconds at axis 1 gives -8 and 8.
        EXPECT_NEAR(d.track_offset("Derek/R1").y, -c.moving * seconds, 1e-4f) << c.why;
        EXPECT_NEAR(d.track_offset("Derek/L1").y, c.moving * seconds, 1e-4f) << c.why;
        EXPECT_EQ(d.track_offset("Derek/R1").x, 0) << c.why;
        EXPECT_FLOAT_EQ(d.crane->Moving, c.moving);
    }
}

TEST(DerekCrane, FollowsALowerLimitMovedDuringTheLevel) {
    // The island manager raises x_limit_Min to the next target's x + 1 after each placement.
    Derek d;
    ASSERT_NE(d.crane, nullptr);
    d.fx.world().axes().set("Moving", 1);
    // From 45 the crane needs 1.5 of the 4 seconds to get here. Lowering the limit to 41 later
    // frees it with the axis still held, so the limit has to be read while running, not kept from
    // load.
    d.crane->x_limit_Min = 43.5f;
    d.fx.seconds(4.0);
    EXPECT_NEAR(d.part("Derek").position().x, 43.5f, step + 1e-4f);
    d.crane->x_limit_Min = 41;
    d.fx.seconds(4.0);
    EXPECT_NEAR(d.part("Derek").position().x, 41, step + 1e-4f);
}

TEST(DerekCrane, HookStaysBetween10And24_6) {
    struct Case {
        float start_y, axis;
        double seconds;
        float end_y;
    } cases[] = {
        {15, 1, 2.0, 24.6f}, {15, -1, 2.0, 10}, {15, 0.2f, 1.0, 17}, {30, 0, frame, 24.6f}, {2, 0, frame, 10},
    };
    for (const auto& c : cases) {
        Derek d;
        ASSERT_NE(d.crane, nullptr);
        d.part("Derek/Hook").set_position({45, c.start_y, 0});
        d.fx.world().axes().set("VerticalHookPosition", c.axis);
        d.fx.seconds(c.seconds);
        // Unlike travel, the hook stops exactly: 2 seconds at 10 units per second would take 15 to
        // 35, and a one-frame overshoot of 0.17 would be far above this tolerance.
        EXPECT_NEAR(d.part("Derek/Hook").position().y, c.end_y, 1e-3f) << c.start_y << " driven at " << c.axis;
        EXPECT_FLOAT_EQ(d.crane->VertHook, c.axis);
    }
}

TEST(DerekCrane, TrackPairsWithAPartMissingAreSkippedAndReported) {
    struct Case {
        const char* fields;
        const char* why;
    } cases[] = {
        {R"(, "TracksLeft": [])", "fewer left tracks than right ones"},
        {R"(, "TracksLeft": ["Derek/W1"])", "a left track without a renderer"},
        {R"(, "TracksLeft": [null])", "an empty entry"},
    };
    for (const auto& c : cases) {
        // The case text puts a second TracksLeft after the rig's own, so the later key has to win
        // for the pair to be broken.
        Derek d(c.fields);
        ASSERT_NE(d.crane, nullptr) << c.why;
        d.fx.world().axes().set("Moving", 1);
        d.fx.frames(30);
        EXPECT_EQ(d.track_offset("Derek/R1"), Vec2(0, 0)) << c.why;
        EXPECT_EQ(d.fx.log().count("track pair"), 1u) << c.why << ": reported once, not every frame";
        EXPECT_NEAR(d.part("Derek").position().x, 45 - 0.5f, 1e-4f) << c.why << ": the crane still drives";
    }
}

}  // namespace
}  // namespace crane
