// Colliders follow whatever moves them after the world stood still for a while: their
// own object, an ancestor, a reparenting, a scale; and a tree left alone stays put while
// another one moves.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/ray_hit.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
// The scene text and helpers here have external linkage, so they stay apart from same-named ones
// in other test files only while CRANE_UNIT_ID expands to a different name in each.
inline namespace CRANE_UNIT_ID {

// Box sits three levels deep at the world origin, so a change to Yard, Row or Box must reach it.
// Plate starts at (-20, 0, 30), in a tree of its own.
const char* trees_scene = R"({"objects": [
    {"name": "Yard", "children": [
      {"name": "Row", "children": [
        {"name": "Box", "components": [{"type": "CollisionBox", "size": [1, 1, 1]}]}]}]},
    {"name": "Other", "position": [-20, 0, 0], "children": [
      {"name": "Plate", "position": [0, 0, 30], "components": [{"type": "CollisionBox", "size": [1, 1, 1]}]}]}
]})";

struct TreeChange {
    const char* what;
    // Runs once, after the world has stood still and before the single step that must pick the
    // change up.
    std::function<void(FixtureWorld&)> change;
    // Only x and z count: hit_below replaces y with its own starting height of 50.
    Vec3 box_at;    // where a ray straight down must find Box afterwards
    Vec3 plate_at;  // and Plate
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TreeChange.
void PrintTo(const TreeChange& c, std::ostream* os) { *os << c.what; }

// The object a ray straight down through (x, z) hits first.
std::string hit_below(FixtureWorld& fw, Vec3 at) {
    const std::optional<RayHit> hit = physics(fw).ray_cast(Vec3(at.x, 50, at.z), Vec3(0, -1, 0));
    return hit && hit->hit_object() ? hit->hit_object()->name() : "nothing";
}

class MovedTrees : public ::testing::TestWithParam<TreeChange> {};

TEST_P(MovedTrees, CollidersAreFoundWhereTheirTreesPutThem) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(trees_scene));
    // These steps let the colliders settle first, so the change has to be noticed on a world where
    // nothing was moving.
    step(fw, 5);
    GetParam().change(fw);
    // One step has to be enough for the colliders to follow.
    step(fw);
    EXPECT_EQ(hit_below(fw, GetParam().box_at), "Box") << GetParam().what;
    EXPECT_EQ(hit_below(fw, GetParam().plate_at), "Plate") << GetParam().what;
    // Further steps without a change must not put Box back where it was.
    step(fw, 3);
    EXPECT_EQ(hit_below(fw, GetParam().box_at), "Box") << GetParam().what << ", steps later";
}

SceneObject& at(FixtureWorld& fw, const char* path) { return fw.object(path); }

INSTANTIATE_TEST_SUITE_P(
    AfterStandingStill, MovedTrees,
    ::testing::Values(
        TreeChange{"the root moved", [](auto& fw) { at(fw, "Yard").transform().set_position({10, 0, 0}); },
                   {10, 0, 0}, {-20, 0, 30}},
        TreeChange{"an object between moved",
                   [](auto& fw) { at(fw, "Yard/Row").transform().set_local_position({0, 0, 5}); }, {0, 0, 5},
                   {-20, 0, 30}},
        TreeChange{"its own object moved",
                   [](auto& fw) { at(fw, "Yard/Row/Box").transform().set_local_position({3, 0, 0}); }, {3, 0, 0},
                   {-20, 0, 30}},
        TreeChange{"put under another root, keeping its local values",
                   [](auto& fw) { at(fw, "Yard/Row/Box").set_parent(&at(fw, "Other"), false); }, {-20, 0, 0},
                   {-20, 0, 30}},
        TreeChange{"the root scaled", [](auto& fw) { at(fw, "Yard").transform().set_local_scale({4, 1, 4}); },
                   {1.8f, 0, 1.8f}, {-20, 0, 30}},
        TreeChange{"only the other tree moved",
                   [](auto& fw) { at(fw, "Other").transform().set_position({-20, 0, -60}); }, {0, 0, 0},
                   {-20, 0, -30}}),
    [](const auto& named) {
        // Test names can't hold spaces or commas, so "the root moved" becomes "the_root_moved".
        // Two texts that differ only in such characters would collide.
        std::string n = named.param.what;
        // The cast in the loop matters because isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace crane::test
