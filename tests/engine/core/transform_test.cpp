// Transforms: Euler order and read-back, hierarchy poses, moving in own and world axes.
#include <gtest/gtest.h>

#include "engine/core/input_axes.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Sets up small hierarchies in a fixture world and compares poses with numbers worked out by hand.
// Steps within a test build on each other: a later expected position starts from where earlier
// moves and parents left the object, so changing one step shifts the numbers after it. The
// remaining tests cover finding objects by name, path, tag and type, the limits of input axes, and
// how vectors are written as text.
inline namespace CRANE_UNIT_ID {

// Compares each component by absolute difference and does not wrap angles, so 359.999 against 0
// would fail although they are nearly the same turn.
void expect_near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transforms, EulerAnglesApplyZThenXThenYAndReadBackIn0To360) {
    struct Case {
        Vec3 euler;
        Vec3 forward;  // where (0, 0, 1) ends up
        Vec3 read_back;
    };
    // A positive x turn tips forward down, so -30 lifts it to y = sin 30 = 0.5 and z = cos 30 =
    // 0.866, and reads back as 330. In the 10, 20, 30 row forward comes from quat_from_euler
    // itself, so what that row pins is the read-back.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 90, 0}},
        {{90, 0, 0}, {0, -1, 0}, {90, 0, 0}},
        {{90, 90, 0}, {0, -1, 0}, {90, 90, 0}},  // x first, then y: y leaves straight down alone
        {{0, -90, 0}, {-1, 0, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {0, 0.5f, 0.8660254f}, {330, 0, 0}},
        {{10, 20, 30}, quat_from_euler({10, 20, 30}) * Vec3(0, 0, 1), {10, 20, 30}},
        {{0, 450, 0}, {1, 0, 0}, {0, 90, 0}},
    };
    for (const auto& c : cases) {
        const Quat q = quat_from_euler(c.euler);
        expect_near(q * Vec3(0, 0, 1), c.forward);
        // These are degrees, not unit vectors, hence the wider tolerance.
        expect_near(euler_from_quat(q), c.read_back, 1e-2f);
    }
    // z applies before x: a roll then a pitch tips the right axis down.
    const Quat zx = quat_from_euler({90, 0, 90});
    // The z turn takes +x to +y, then the x turn takes +y to +z. In the other order the x turn
    // would leave +x alone and the result would be +y.
    expect_near(zx * Vec3(1, 0, 0), Vec3(0, 0, 1));
}

TEST(Transforms, ParentingKeepsOrResetsTheWorldPose) {
    test::FixtureWorld fx;
    auto& parent = fx.make("Parent");
    parent.transform().set_position({10, 0, 0});
    parent.transform().set_euler_angles({0, 90, 0});
    parent.transform().set_local_scale({2, 3, 4});
    auto& child = fx.make("Child");
    child.transform().set_position({10, 0, 5});
    child.set_parent(&parent);  // keeps the world pose
    expect_near(child.transform().position(), {10, 0, 5});
    expect_near(child.transform().world_scale(), {1, 1, 1});
    // (0, 0, 5) from the parent, turned back by -90 about y and divided by the x scale.
    expect_near(child.transform().local_position(), {-2.5f, 0, 0});
    parent.transform().move({0, 1, 0}, Space::world);
    // The child moves by the parent's whole step, unscaled. The parent now stands at (10, 1, 0),
    // which the positions below build on.
    expect_near(child.transform().position(), {10, 1, 5});

    auto& other = fx.make("Other");
    other.transform().set_local_position({1, 0, 0});
    other.set_parent(&parent, false);  // keeps the local values
    expect_near(other.transform().local_position(), {1, 0, 0});
    // Parent turned 90 about y and scaled 2 in x: local +x lands at world -z, twice as far.
    expect_near(other.transform().position(), {10, 1, -2});
    expect_near(other.transform().world_scale(), {2, 3, 4});

    EXPECT_EQ(fx.world().find_path("Parent/Other"), &other);
    // Without the second argument the world pose is kept, as for Child above. The object becomes a
    // root, so its path loses the "Parent/" part.
    other.set_parent(nullptr);
    expect_near(other.transform().position(), {10, 1, -2});
    EXPECT_EQ(fx.world().find_path("Other"), &other);

    // An object cannot go under its own child.
    parent.set_parent(&child);
    // The call is refused and the parent stays a root. Accepting it would close a loop, and a walk
    // up the parents would never reach a root.
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "own descendant"));
}

TEST(Transforms, MovingInOwnAxesTurnsButDoesNotScaleTheOffset) {
    test::FixtureWorld fx;
    auto& parent = fx.make("P");
    parent.transform().set_local_scale({5, 5, 5});
    auto& o = fx.make("O", &parent);
    o.transform().set_euler_angles({0, 90, 0});
    // The object's own +z points along world +x after the 90 degree turn, so it lands at (1, 0,
    // 0). If the offset were scaled by the parent it would land at x = 5.
    o.transform().move({0, 0, 1}, Space::self);
    expect_near(o.transform().position(), {1, 0, 0});
    o.transform().move({0, 0, 1}, Space::world);
    expect_near(o.transform().position(), {1, 0, 1});
    // Adds to the 90 degrees already there, giving 180, so forward ends at -z.
    o.transform().turn({0, 90, 0}, Space::world);
    expect_near(o.transform().forward(), {0, 0, -1});
    expect_near(o.transform().euler_angles(), {0, 180, 0}, 1e-2f);
}

TEST(Transforms, ChangeStampsGrowWithAncestors) {
    test::FixtureWorld fx;
    auto& p = fx.make("P");
    auto& c = fx.make("C", &p);
    const auto before = c.transform().change_stamp();
    // Reading the stamp must not change it; only then does a larger value mean that something
    // moved.
    EXPECT_EQ(c.transform().change_stamp(), before);
    p.transform().set_position({0, 1, 0});
    // The child's own values were not touched, yet its world pose changed with the parent, so its
    // stamp has to grow too.
    EXPECT_GT(c.transform().change_stamp(), before);
}

TEST(Finding, ByNamePathTagAndType) {
    test::FixtureWorld fx;
    auto& a = fx.make("A");
    auto& b = fx.make("B", &a);
    auto& c = fx.make("C", &b);
    c.set_tag("ground");
    auto& hidden = fx.make("Hidden", &a);
    hidden.set_active(false);
    EXPECT_EQ(fx.world().find_path("A/B/C"), &c);
    EXPECT_EQ(fx.world().find_path("A/X"), nullptr);
    EXPECT_EQ(fx.world().find_object("C"), &c);
    // Finding by name passes over inactive objects unless the second argument is true, whereas
    // find_path returns them either way.
    EXPECT_EQ(fx.world().find_object("Hidden"), nullptr);
    EXPECT_EQ(fx.world().find_object("Hidden", true), &hidden);
    EXPECT_EQ(fx.world().find_path("A/Hidden"), &hidden);
    EXPECT_EQ(fx.world().find_with_tag("ground"), &c);
    EXPECT_EQ(c.path(), "A/B/C");
    EXPECT_EQ(fx.world().find_component<Transform>(), &a.transform());
    a.set_active(false);
    EXPECT_EQ(fx.world().find_with_tag("ground"), nullptr);
    // C keeps its own active flag but counts as inactive because A above it is off, which is also
    // why the tag search no longer finds it.
    EXPECT_FALSE(c.active_in_hierarchy());
    EXPECT_TRUE(c.active_self());
}

TEST(InputAxes, ClampedAndMissingReadsZero) {
    InputAxes axes;
    // Pairs of value set and value read: 0.5 is kept, 2 becomes 1 and -7 becomes -1.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-7.0f, -1.0f}, {-1.0f, -1.0f}};
    for (auto [in, out] : cases) {
        axes.set("Horizontal2", in);
        EXPECT_EQ(axes.get("Horizontal2"), out);
    }
    EXPECT_EQ(axes.get("Nobody"), 0.0f);
    // Asked after the get above, so this also shows that reading an unknown axis does not create
    // it.
    EXPECT_FALSE(axes.has("Nobody"));
}

TEST(Formatting, VectorsInLogLinesUseOneDecimal) {
    // -2.25 is exact in binary, so it is a tie, and it goes to the even digit: -2.2, not -2.3.
    EXPECT_EQ(format_vec3({1.0f, -2.25f, 0.04f}), "(1.0, -2.2, 0.0)");
    // -0.01 rounds to zero and must lose its minus sign, not print as -0.0.
    EXPECT_EQ(format_vec3({-0.01f, 3.96f, 100}), "(0.0, 4.0, 100.0)");
}

}  // namespace
}  // namespace crane
