// RotateTo: cur's world position, its length brought within 180 units of the object's
// own, read as Euler angles.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/harness/fixture_world.h"
#include "yard/rotate_to.h"

namespace crane {
// Places an object and its target in small JSON scenes, lets RotateTo run, and compares the
// resulting rotation with the one built from the expected Euler angles. The table covers how the
// target's length is limited; the last test covers a moving target and an absent one. Rotations
// are compared as quaternions because different Euler triples can describe the same turn.
inline namespace CRANE_UNIT_ID {

struct RotateCase {
    const char* name;
    Vec3 own;       // world position of the object
    Vec3 cur;       // world position of cur
    Vec3 angles;    // the Euler angles it takes
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in RotateCase's namespace.
void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

class RotateToCases : public ::testing::TestWithParam<RotateCase> {};

float angle_between(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle, hence the doubling. The absolute value
    // treats q and -q as the same rotation, and the cap at 1 keeps rounding from making acos
    // return NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

TEST_P(RotateToCases, TakesTheAnglesAtStartAndEveryFrame) {
    const RotateCase& c = GetParam();
    test::FixtureWorld fx;
    // Both sit under moved parents: world positions count, not local ones.
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "A", "position": [1, 2, 3], "rotation": [0, 45, 0], "children": [
        {"name": "Turner", "components": [{"type": "RotateTo", "cur": "B/Cur"}]}]},
      {"name": "B", "position": [-5, 0, 2], "children": [{"name": "Cur"}]}
    ]})"));
    SceneObject& turner = fx.object("A/Turner");
    turner.transform().set_position(c.own);
    fx.object("B/Cur").transform().set_position(c.cur);
    fx.world().run_pending_starts();
    EXPECT_LT(angle_between(turner.transform().rotation(), quat_from_euler(c.angles)), 0.05f) << "at start";
    // Knocks the rotation away, so the check after the frame cannot pass on what the start left
    // behind.
    turner.transform().set_euler_angles(Vec3(1, 2, 3));
    fx.frames(1);
    EXPECT_LT(angle_between(turner.transform().rotation(), quat_from_euler(c.angles)), 0.05f) << "after a frame";
    EXPECT_NEAR(glm::length(turner.transform().position() - c.own), 0.0f, 1e-4f);
}

// The limits are own length minus and plus 180: own 1 cuts 400 to 181, and own 500 stretches 10 to
// 320. A cur at the origin has no direction, so own's is used: 200 - 180 = 20 along y.
INSTANTIATE_TEST_SUITE_P(
    Yard, RotateToCases,
    ::testing::Values(
        RotateCase{"cur_position_is_the_angles", {1, 0, 0}, {10, 20, 30}, {10, 20, 30}},
        RotateCase{"opposite_direction_still_reached", {0, 0, 40}, {0, 0, -30}, {0, 0, -30}},
        RotateCase{"lengths_just_within_reach", {0, 0, 1}, {0, 181, 0}, {0, 181, 0}},
        RotateCase{"far_cur_only_180_longer", {0, 0, 1}, {0, 400, 0}, {0, 181, 0}},
        RotateCase{"near_cur_only_180_shorter", {500, 0, 0}, {0, 0, 10}, {0, 0, 320}},
        RotateCase{"own_at_origin", {0, 0, 0}, {0, 90, 0}, {0, 90, 0}},
        RotateCase{"own_at_origin_far_cur", {0, 0, 0}, {0, 300, 0}, {0, 180, 0}},
        RotateCase{"cur_at_origin", {0, 0, 100}, {0, 0, 0}, {0, 0, 0}},
        RotateCase{"cur_at_origin_far_own", {0, 200, 0}, {0, 0, 0}, {0, 20, 0}},
        RotateCase{"both_at_origin", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(RotateTo, FollowsCurAsItMovesAndIgnoresAMissingOne) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Turner", "position": [1, 1, 1], "components": [{"type": "RotateTo", "cur": "Cur"}]},
      {"name": "Lone", "rotation": [5, 6, 7], "components": [{"type": "RotateTo"}]},
      {"name": "Cur", "position": [0, 30, 0]}
    ]})"));
    fx.frames(1);
    SceneObject& turner = fx.object("Turner");
    EXPECT_LT(angle_between(turner.transform().rotation(), quat_from_euler({0, 30, 0})), 0.05f);
    fx.object("Cur").transform().set_position(Vec3(15, 0, 0));
    fx.frames(1);
    EXPECT_LT(angle_between(turner.transform().rotation(), quat_from_euler({15, 0, 0})), 0.05f);
    // Without a cur, Lone keeps its loaded rotation.
    EXPECT_LT(angle_between(fx.object("Lone").transform().rotation(), quat_from_euler({5, 6, 7})), 0.05f);
}

}  // namespace
}  // namespace crane
