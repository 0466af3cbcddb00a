// Position followers: the eased or exact follower on frames or physics steps, and the
// hard follower with its missing-target rule.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/harness/fixture_world.h"
#include "yard/follow_position.h"
#include "yard/smooth_only_follow.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// The target sits at world (10, 4, -2) under a moved parent; the follower starts at the
// world origin under a turned one, so local and world positions differ on both sides.
std::string follow_scene(const std::string& component) {
    // The component text is spliced into the Follower's "components" array, so it has to be valid
    // JSON for that place. Each test passes one object with its type and settings, and checks
    // load's result before looking anything up.
    return R"({"objects": [
  {"name": "Base", "position": [6, 0, 0], "children": [{"name": "Target", "position": [4, 4, -2]}]},
  {"name": "Rig", "rotation": [0, 90, 0], "children": [
    {"name": "Follower", "rotation": [10, 20, 30], "components": [)" +
           component + R"(]}
  ]}
]})";
}

// Base has no rotation or scale, so the target's place is a plain sum: (6, 0, 0) + (4, 4, -2).
// Change the scene's numbers and this has to change with them.
const Vec3 target_at{10, 4, -2};

struct FollowCase {
    const char* name;
    bool isFixed;
    bool isSmooth;
    // Time scale of the world: 1 is normal speed, 0.5 half speed, 0 paused.
    double scale;
    double dt;   // one frame of this length
    // From 0 (has not moved) to 1 (has arrived).
    float part;  // of the way to the target covered
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in FollowCase's namespace.
// Without it a failing case is printed as raw bytes.
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class SmoothOnlyFollowCases : public ::testing::TestWithParam<FollowCase> {};

TEST_P(SmoothOnlyFollowCases, CoversItsPartOfTheWayInOneFrame) {
    const FollowCase& c = GetParam();
    test::FixtureWorld fx;
    const std::string comp = std::string(R"({"type": "SmoothOnlyFollow", "target": "Base/Target", "mult": 5, "isFixed": )") +
                             (c.isFixed ? "true" : "false") + R"(, "isSmooth": )" + (c.isSmooth ? "true" : "false") + "}";
    ASSERT_TRUE(fx.load(follow_scene(comp)));
    fx.world().set_time_scale(c.scale);
    SceneObject& f = fx.object("Rig/Follower");
    // Taken before the frame, as the reference for the rotation check at the end. That check uses
    // the absolute dot product because q and -q are the same rotation.
    const Quat turned = f.transform().rotation();
    fx.frames(1, c.dt);
    const Vec3 got = f.transform().position();
    // Scaling the target's position gives the expected point only because the follower starts at
    // the world origin. For frame_smooth, 5 x 0.05 = 0.25 of (10, 4, -2) is (2.5, 1, -0.5). At
    // half speed the frame counts as 0.025 s and the part is 0.125; in the half-second frame 5 x
    // 0.5 = 2.5 is held to 1, so the follower does not overshoot.
    const Vec3 want = target_at * c.part;
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
    // Position only.
    EXPECT_NEAR(std::abs(glm::dot(f.transform().rotation(), turned)), 1.0f, 1e-5f);
}

// mult 5: a frame of 0.05 s covers a quarter; it holds two physics steps of 0.02 s,
// each covering a tenth of what is left.
INSTANTIATE_TEST_SUITE_P(
    Yard, SmoothOnlyFollowCases,
    ::testing::Values(FollowCase{"frame_smooth", false, true, 1, 0.05, 0.25f},
                      FollowCase{"frame_smooth_half_speed", false, true, 0.5, 0.05, 0.125f},
                      FollowCase{"frame_exact", false, false, 1, 0.05, 1.0f},
                      FollowCase{"frame_paused", false, true, 0, 0.05, 0.0f},
                      FollowCase{"frame_exact_paused", false, false, 0, 0.05, 0.0f},
                      FollowCase{"frame_long_frame_clamps", false, true, 1, 0.5, 1.0f},
                      FollowCase{"fixed_smooth", true, true, 1, 0.05, 1.0f - 0.9f * 0.9f},
                      FollowCase{"fixed_exact", true, false, 1, 0.05, 1.0f},
                      FollowCase{"fixed_too_short_for_a_step", true, false, 1, 0.01, 0.0f},
                      FollowCase{"fixed_paused", true, false, 0, 0.05, 0.0f}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Two worlds for each mode: one whose follower never had a target, and one that loses it after
// arriving. Staying put means the origin in the first and the target's last place in the second.
TEST(SmoothOnlyFollow, WithoutATargetOrAfterItIsDestroyedStaysWhereItIs) {
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "physics steps" : "frames");
        const std::string flag = fixed ? "true" : "false";
        test::FixtureWorld fx;
        ASSERT_TRUE(fx.load(follow_scene(R"({"type": "SmoothOnlyFollow", "isSmooth": false, "isFixed": )" + flag + "}")));
        fx.frames(3);
        EXPECT_NEAR(glm::length(fx.object("Rig/Follower").transform().position()), 0.0f, 1e-6f);

        test::FixtureWorld fy;
        ASSERT_TRUE(fy.load(follow_scene(R"({"type": "SmoothOnlyFollow", "target": "Base/Target", "isSmooth": false, "isFixed": )" +
                                         flag + "}")));
        // One frame of exactly one physics step, so the exact follower reaches the target in
        // either mode before the target goes.
        fy.frames(1, 0.02);
        fy.world().destroy_now(fy.object("Base/Target"));
        fy.frames(3);
        // A follower that read a lost target as the origin would pass the first half of this test,
        // but fail here.
        EXPECT_NEAR(glm::length(fy.object("Rig/Follower").transform().position() - target_at), 0.0f, 1e-4f);
    }
}

TEST(FollowPosition, CopiesTheTargetsWorldPositionEveryFrame) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(follow_scene(R"({"type": "FollowPosition", "target": "Base/Target"})")));
    fx.frames(1);
    SceneObject& f = fx.object("Rig/Follower");
    EXPECT_NEAR(glm::length(f.transform().position() - target_at), 0.0f, 1e-4f);
    // Only the parent moves; the target's local position stays (4, 4, -2). Its world position
    // becomes (-3 + 4, 1 + 4, 8 - 2) = (1, 5, 6), which a follower copying local positions would
    // miss.
    fx.object("Base").transform().set_position(Vec3(-3, 1, 8));
    fx.frames(1);
    EXPECT_NEAR(glm::length(f.transform().position() - Vec3(1, 5, 6)), 0.0f, 1e-4f);
    EXPECT_TRUE(f.get_component<FollowPosition>()->enabled());
}

TEST(FollowPosition, WithoutATargetLogsOnceAndDisablesItself) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(follow_scene(R"({"type": "FollowPosition"})")));
    // Several frames, so that a message repeated each frame would be counted more than once.
    fx.frames(5);
    EXPECT_EQ(fx.log().count("FollowPosition -> target is not set; disabling..."), 1u);
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "FollowPosition -> target is not set; disabling..."));
    SceneObject& f = fx.object("Rig/Follower");
    EXPECT_FALSE(f.get_component<FollowPosition>()->enabled());
    EXPECT_NEAR(glm::length(f.transform().position()), 0.0f, 1e-6f);
}

TEST(FollowPosition, StopsTheSameWayWhenItsTargetIsDestroyed) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(follow_scene(R"({"type": "FollowPosition", "target": "Base/Target"})")));
    // The follower has to be on the target before it is destroyed, since the last check expects it
    // to be left there.
    fx.frames(2);
    fx.world().destroy_now(fx.object("Base/Target"));
    fx.frames(3);
    EXPECT_EQ(fx.log().count("FollowPosition -> target is not set; disabling..."), 1u);
    SceneObject& f = fx.object("Rig/Follower");
    EXPECT_FALSE(f.get_component<FollowPosition>()->enabled());
    EXPECT_NEAR(glm::length(f.transform().position() - target_at), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace crane
