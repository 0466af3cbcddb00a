// The ship's rocking on the physics clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "tests/harness/fixture_world.h"
#include "yard/sway_ship.h"

namespace crane {
// Runs SwayShip under a fixed random seed and compares the ship's rotation with the sine wave it
// should follow. One group looks at the outside: the range of the swing, the unchanged position,
// and no turning without a physics step. The other reads the component's own fields, the phases
// drawn at start and the last wave values, and rebuilds the wave from them. Frame lengths are
// passed explicitly because the results depend on how far the physics clock moves.
inline namespace CRANE_UNIT_ID {

// The fields are pasted after "type" and its comma, so they must be plain JSON members without a
// leading comma or outer braces.
std::string ship_scene(const char* fields) {
    return std::string(R"({"objects": [{"name": "Ship", "position": [3, 0, 8], "components": [{"type": "SwayShip", )") +
           fields + "}]}]}";
}

// Degrees in -180..180.
float signed_degrees(float d) { return d > 180.0f ? d - 360.0f : d; }

// The x and y amplitudes are zero, so those angles must stay at zero while z swings; 1500 frames
// of 0.02 s give the wave several full periods.
TEST(SwayShip, WithOnlyAZAmplitudeRocksAboutZWithinIt) {
    Random::seed(21);
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(ship_scene(R"("eulerBase": [0, 0, 5])")));
    SceneObject& ship = fx.object("Ship");
    float lo = 0, hi = 0;
    for (int i = 0; i < 1500; ++i) {  // 30 s, 1.5 steps a frame
        fx.frames(1, 0.02);
        const Vec3 e = ship.transform().euler_angles();
        ASSERT_NEAR(signed_degrees(e.x), 0.0f, 1e-3f) << "frame " << i;
        ASSERT_NEAR(signed_degrees(e.y), 0.0f, 1e-3f) << "frame " << i;
        const float z = signed_degrees(e.z);
        ASSERT_LE(std::abs(z), 5.0f + 1e-3f) << "frame " << i;
        // Both extremes start at 0, so a ship that leaned to one side only would leave one of them
        // there and fail the checks after the loop.
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    // The blend lags the wave, so it never quite reaches 5, but it does rock both ways.
    EXPECT_GT(hi, 2.5f);
    EXPECT_LT(lo, -2.5f);
    EXPECT_NEAR(glm::length(ship.transform().position() - Vec3(3, 0, 8)), 0.0f, 1e-6f);
}

TEST(SwayShip, DrawsEachPhaseOnceAtStartWithinHalfASecond) {
    Random::seed(5);
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "A", "components": [{"type": "SwayShip", "eulerBase": [1, 1, 1]}]},
      {"name": "B", "components": [{"type": "SwayShip", "eulerBase": [1, 1, 1]}]}]})"));
    fx.frames(1, 0.02);
    const SwayShip& a = *fx.object("A").get_component<SwayShip>();
    const SwayShip& b = *fx.object("B").get_component<SwayShip>();
    // Copied by value, because a refers to the live component and would show a redrawn phase on
    // both sides of the later comparison.
    const float first[] = {a.offsetX, a.offsetY, a.offsetZ};
    for (const float o : {a.offsetX, a.offsetY, a.offsetZ, b.offsetX, b.offsetY, b.offsetZ}) {
        EXPECT_GE(o, -0.5f);
        EXPECT_LE(o, 0.5f);
    }
    // Equal values here would mean one draw shared between axes or between ships. The fixed seed
    // keeps the outcome the same from run to run.
    EXPECT_NE(a.offsetX, a.offsetY);
    EXPECT_NE(a.offsetX, b.offsetX);
    fx.frames(50, 0.02);
    EXPECT_EQ(a.offsetX, first[0]);
    EXPECT_EQ(a.offsetY, first[1]);
    EXPECT_EQ(a.offsetZ, first[2]);
}

struct TrackCase {
    const char* name;
    Vec3 base;
    float multSin;
};
void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class SwayShipTracks : public ::testing::TestWithParam<TrackCase> {};

// With a blend factor of at least 1 the ship sits on the wave at every step.
TEST_P(SwayShipTracks, AtFullBlendSitsOnTheWaveOfThePhysicsClock) {
    const TrackCase& c = GetParam();
    Random::seed(77);
    test::FixtureWorld fx;
    const std::string fields = R"("multSlerp": 60, "multSin": )" + std::to_string(c.multSin) + R"(, "eulerBase": [)" +
                               std::to_string(c.base.x) + ", " + std::to_string(c.base.y) + ", " +
                               std::to_string(c.base.z) + "]";
    ASSERT_TRUE(fx.load(ship_scene(fields.c_str())));
    SceneObject& ship = fx.object("Ship");
    const SwayShip& sway = *ship.get_component<SwayShip>();
    for (int i = 0; i < 200; ++i) {
        // Read before the frame runs, because the step is expected to use the clock as it stood
        // before that frame moved it on.
        const double clock = fx.time().physics_clock;
        fx.frames(1, 0.02);
        ASSERT_FLOAT_EQ(sway.ft, static_cast<float>(clock));
        const float t = static_cast<float>(clock);
        // Each axis has its own phase, added to the time before scaling, so multSin stretches the
        // phase along with the clock.
        const Vec3 want(std::sin((t + sway.offsetX) * c.multSin) * c.base.x,
                        std::sin((t + sway.offsetY) * c.multSin) * c.base.y,
                        std::sin((t + sway.offsetZ) * c.multSin) * c.base.z);
        ASSERT_NEAR(glm::length(sway.euler - want), 0.0f, 1e-4f) << "step " << i;
        // The sin field keeps a single value, and it has to match the z wave.
        ASSERT_FLOAT_EQ(sway.sin, std::sin((t + sway.offsetZ) * c.multSin));
        // The angle between two unit quaternions is twice the arc cosine of their dot product. The
        // absolute value is needed because q and -q are the same rotation, and the cap at 1 keeps
        // rounding from turning acos into NaN.
        const float off = glm::degrees(2.0f * std::acos(std::min(
                              1.0f, std::abs(glm::dot(ship.transform().rotation(), quat_from_euler(want))))));
        ASSERT_LT(off, 0.05f) << "step " << i;
    }
}

// The 200 frames cover 4 s. With multSin 1 the wave moves on by 4 radians, a bit over half a
// period; with 3 it moves by 12, nearly two periods.
INSTANTIATE_TEST_SUITE_P(Yard, SwayShipTracks,
                         ::testing::Values(TrackCase{"roll_only", {0, 0, 5}, 1}, TrackCase{"pitch_only", {3, 0, 0}, 1},
                                           TrackCase{"all_axes_fast", {2, 4, 6}, 3}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(SwayShip, TurnsOnlyOnPhysicsSteps) {
    Random::seed(9);
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(ship_scene(R"("eulerBase": [0, 0, 5], "multSlerp": 60)")));
    fx.frames(3, 0.02);
    const Quat before = fx.object("Ship").transform().rotation();
    fx.frames(1, 0.01);  // too short for a step
    // Compared exactly, with no tolerance, so even a tiny blend towards the wave would be caught.
    EXPECT_EQ(fx.object("Ship").transform().rotation(), before);
    fx.world().set_time_scale(0);
    fx.frames(10, 0.02);
    EXPECT_EQ(fx.object("Ship").transform().rotation(), before);
}

}  // namespace
}  // namespace crane
