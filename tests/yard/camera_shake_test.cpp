// The camera shake and the noise it is made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "tests/harness/fixture_world.h"
#include "yard/camera_shake.h"
#include "yard/noise.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

struct ShakeCase {
    const char* name;
    // Spliced into the component's JSON object right after its type, so a non-empty value must
    // begin with a comma; an empty one leaves the component's defaults in force.
    const char* fields;  // extra component fields
    // The bound on each axis taken separately, not on the length of the offset: the small case has
    // 1 + 0.1 = 1.1.
    float radius;        // bigRadius + smallRadius
    std::uint64_t seed;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }

class CameraShakeBounds : public ::testing::TestWithParam<ShakeCase> {};

// The camera hangs under a turned, scaled rig: the shake must still be along the world
// axes, so world z never changes.
std::string shake_scene(const char* fields) {
    // The first raw string stops inside the still open component object; the second closes that
    // object, then the arrays and objects around it.
    return std::string(R"({"objects": [
  {"name": "Rig", "position": [4, 2, -7], "rotation": [20, 90, 10], "scale": [2, 3, 4], "children": [
    {"name": "Cam", "position": [1, 1, 1], "components": [{"type": "CameraShake")") +
           fields + R"(}]}
  ]}
]})";
}

TEST_P(CameraShakeBounds, StaysWithinItsRadiusOfTheStartAndNeverMovesAlongWorldZ) {
    const ShakeCase& c = GetParam();
    // Seeded before the scene loads, so the random numbers drawn from there on repeat from run to
    // run.
    Random::seed(c.seed);
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(shake_scene(c.fields)));
    SceneObject& cam = fx.object("Rig/Cam");
    // Read before the first frame, while the camera is still where the scene file puts it under
    // the rig.
    const Vec3 start = cam.transform().position();
    float reach_x = 0, reach_y = 0;
    for (int i = 0; i < 3000; ++i) {  // 50 s
        fx.frames(1);
        const Vec3 off = cam.transform().position() - start;
        ASSERT_NEAR(off.z, 0.0f, 1e-4f) << "frame " << i;
        ASSERT_LE(std::abs(off.x), c.radius + 1e-4f) << "frame " << i;
        ASSERT_LE(std::abs(off.y), c.radius + 1e-4f) << "frame " << i;
        reach_x = std::max(reach_x, std::abs(off.x));
        reach_y = std::max(reach_y, std::abs(off.y));
    }
    EXPECT_EQ(cam.get_component<CameraShake>()->init_pos(), start);
    // It does shake, on both axes, by a fair part of its radius.
    EXPECT_GT(reach_x, 0.2f * c.radius);
    // For the default radius of 3.5 the camera must at some frame be more than 0.7 from its start
    // on this axis.
    EXPECT_GT(reach_y, 0.2f * c.radius);
}

INSTANTIATE_TEST_SUITE_P(Yard, CameraShakeBounds,
                         ::testing::Values(ShakeCase{"defaults", "", 3.5f, 1},
                                           ShakeCase{"defaults_other_seed", "", 3.5f, 977},
                                           ShakeCase{"small", R"(, "bigRadius": 1, "smallRadius": 0.1)", 1.1f, 5},
                                           ShakeCase{"fast", R"(, "bigSpeed": 3, "smallSpeed": 9)", 3.5f, 8}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(CameraShake, HoldsStillWhileTimeIsStopped) {
    Random::seed(3);
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(shake_scene("")));
    fx.frames(30);
    fx.world().set_time_scale(0);
    // One frame runs at time scale 0 before the position is taken, so the comparison spans stopped
    // frames only.
    fx.frames(1);
    const Vec3 held = fx.object("Rig/Cam").transform().position();
    fx.frames(30);
    EXPECT_NEAR(glm::length(fx.object("Rig/Cam").transform().position() - held), 0.0f, 1e-5f);
}

TEST(Noise, StartsAtARandomPointAndWalksSmoothlyWithTime) {
    Random::seed(11);
    Noise a(2.0f), b(2.0f);
    for (const Noise* n : {&a, &b}) {
        EXPECT_GE(n->seed.x, 0.0f);
        EXPECT_LE(n->seed.x, 1.0f);
        EXPECT_GE(n->seed.y, 0.0f);
        EXPECT_LE(n->seed.y, 1.0f);
    }
    // Both draw from the one seeded generator, one after the other, so equal seeds would mean the
    // draws are not independent.
    EXPECT_NE(a.seed, b.seed);
    EXPECT_NE(a.seed.x, a.seed.y);

    const Vec2 before = a.seed;
    const float v0 = a.Sample(0.0);
    EXPECT_EQ(a.Sample(0.0), v0);  // no time, no change
    EXPECT_EQ(a.seed, before);
    // Starting from the opposite ends of the allowed range lets the first sample replace both
    // limits.
    float lo = 1, hi = -1, prev = v0;
    for (int i = 0; i < 6000; ++i) {
        const float v = a.Sample(1.0 / 60.0);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        // 2/60 units of walk per sample: no jumps between neighbouring samples.
        ASSERT_LT(std::abs(v - prev), 0.25f);
        prev = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // 6000 samples of 1/60 s are 100 s, which at speed 2 is 200 units; the tolerance takes up the
    // rounding of so many small float additions.
    EXPECT_NEAR(a.seed.x - before.x, 200.0f, 0.1f);
    EXPECT_NEAR(a.seed.y - before.y, 200.0f, 0.1f);
    EXPECT_GT(hi - lo, 0.5f);
}

}  // namespace
}  // namespace crane
