// The per-step transform poll looks at the colliders and bodies whose objects (or their
// ancestors) moved, whatever the shape of the scene's tree: a moving hook under the same
// root as hundreds of still pieces costs the same as a hook on its own.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/physics/ray_hit.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

// Large enough that a poll walking the whole tree would stand out against the three visits
// expected for the hook.
constexpr int piece_count = 200;

// Where the pieces hang: under a Bridge root of their own, under one Level root together with the
// hook and target, or each as a root.
enum class Layout { own_root, shared_root, piece_roots };

// Pieces in a row along x, a target, and a kinematic hook with a trigger and a load.
std::string layout_scene(Layout layout) {
    nlohmann::json objects = nlohmann::json::array();
    nlohmann::json level = {{"name", "Level"}, {"children", nlohmann::json::array()}};
    nlohmann::json bridge = {{"name", "Bridge"}, {"children", nlohmann::json::array()}};
    for (int i = 0; i < piece_count; ++i) {
        // Piece i is centred at x = 3i and 2 wide, so neighbours leave a gap of 1: piece 5 covers
        // x 14 to 16. The tops are at y 0.5.
        nlohmann::json piece = {{"name", "Piece" + std::to_string(i)},
                                {"position", {i * 3, 0, 0}},
                                {"components", {{{"type", "CollisionBox"}, {"size", {2, 1, 2}}}}}};
        if (layout == Layout::own_root)
            bridge["children"].push_back(piece);
        else if (layout == Layout::shared_root)
            level["children"].push_back(piece);
        else
            objects.push_back(piece);
    }
    // push_back copies the value, so Bridge can only be added once the loop has filled it. The
    // same holds for Level further down.
    if (layout == Layout::own_root) objects.push_back(bridge);
    // At z 10 the target lies beside the row, where neither the pieces nor the hook's path cover
    // it from above.
    nlohmann::json target = {{"name", "Target"},
                             {"position", {0, -3, 10}},
                             {"components", {{{"type", "CollisionBox"}, {"size", {2, 1, 2}}, {"trigger", true}}}}};
    // The hook accounts for three visits: its body, its own sphere, and the box on its child Load,
    // which has to follow although only the parent is moved.
    nlohmann::json hook = {
        {"name", "Hook"},
        {"position", {0, 5, 0}},
        {"components",
         {{{"type", "PhysicsBody"}, {"kinematic", true}},
          {{"type", "CollisionSphere"}, {"radius", 0.75}, {"trigger", true}}}},
        {"children",
         {{{"name", "Load"}, {"position", {0, -2, 0}}, {"components", {{{"type", "CollisionBox"}, {"size", {2, 1, 2}}}}}}}}};
    // This must be a reference: with a copy, the target and hook would never reach the scene.
    auto& into = layout == Layout::shared_root ? level["children"] : objects;
    into.push_back(target);
    into.push_back(hook);
    if (layout == Layout::shared_root) objects.push_back(level);
    return nlohmann::json{{"objects", objects}}.dump();
}

const char* hook_path(Layout layout) { return layout == Layout::shared_root ? "Level/Hook" : "Hook"; }

// Casts from y 50, above everything in these scenes, and gives "nothing" for a miss, so that a
// test can also check that a place is empty.
std::string hit_below(FixtureWorld& fw, float x, float z) {
    const std::optional<RayHit> hit = physics(fw).ray_cast(Vec3(x, 50, z), Vec3(0, -1, 0));
    return hit && hit->hit_object() ? hit->hit_object()->name() : "nothing";
}

class PollVisits : public ::testing::TestWithParam<Layout> {};

TEST_P(PollVisits, AMovingHookCostsItsOwnCollidersWhateverTheTree) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(layout_scene(GetParam())));
    // Placing the objects while loading may itself count as movement, so a few steps pass before
    // the count is expected to be zero.
    step(fw, 3);
    EXPECT_EQ(physics(fw).last_poll_visits(), 0u) << "nothing moved";
    SceneObject& hook = fw.object(hook_path(GetParam()));
    // The last round puts the hook at x 15, inside piece 5. Its sphere then tops out at 0.5 + 0.75
    // = 1.25, above the piece's 0.5, so a ray from above meets the hook first.
    for (int i = 1; i <= 5; ++i) {
        hook.transform().set_position(Vec3(static_cast<float>(i) * 3, 0.5f, 0));
        step(fw);
        // The body, its trigger and its load.
        EXPECT_EQ(physics(fw).last_poll_visits(), 3u) << "step " << i;
    }
    // The hook's trigger sits in piece 5 now, and says so.
    EXPECT_EQ(hit_below(fw, 15, 0), "Hook");
    // Once the hook stops, the count must fall back to zero: an earlier move may not keep its
    // colliders on the list.
    step(fw, 2);
    EXPECT_EQ(physics(fw).last_poll_visits(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PollVisits,
                         ::testing::Values(Layout::own_root, Layout::shared_root, Layout::piece_roots),
                         [](const auto& named) {
                             switch (named.param) {
                                 case Layout::own_root: return std::string("own_root");
                                 case Layout::shared_root: return std::string("shared_root");
                                 case Layout::piece_roots: return std::string("piece_roots");
                             }
                             // Reached only for a value outside the enum; it gives the lambda a
                             // return on every path.
                             return std::string("unknown");
                         });

TEST(PollVisitsTree, AMovedRootTakesEverythingBelowItAlong) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(layout_scene(Layout::shared_root)));
    step(fw, 2);
    // Moving Level alone shifts all its descendants by 40 in z, though their local values don't
    // change.
    fw.object("Level").transform().set_position(Vec3(0, 0, 40));
    // A child moved in the same step is looked at once.
    fw.object("Level/Piece7").transform().set_local_position(Vec3(21, 0, 5));
    step(fw);
    // 200 pieces, the target and the hook's three make 204. Piece7 moved both by itself and
    // through Level; counting it twice would give 205.
    EXPECT_EQ(physics(fw).last_poll_visits(), static_cast<std::size_t>(piece_count) + 1 + 3);
    // Piece10 keeps x 30 and takes z 40 from Level. Piece7 adds its own 5 and lands at z 45, while
    // the old row at z 0 must be empty.
    EXPECT_EQ(hit_below(fw, 30, 40), "Piece10");
    EXPECT_EQ(hit_below(fw, 21, 45), "Piece7");
    EXPECT_EQ(hit_below(fw, 30, 0), "nothing");
}

TEST(PollVisitsTree, MovesDuringAPauseAreFollowedWhenTimeRunsAgain) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(layout_scene(Layout::piece_roots)));
    step(fw, 2);
    // The move happens while time stands still, and the five frames that follow must not lose it
    // before a physics step can act on it.
    fw.world().set_time_scale(0);
    fw.object("Piece3").transform().set_position(Vec3(9, 0, 30));
    step(fw, 5);
    fw.world().set_time_scale(1);
    // One frame with time running again must be enough to bring the collider to z 30 and clear its
    // old place at z 0.
    step(fw);
    EXPECT_EQ(hit_below(fw, 9, 30), "Piece3");
    EXPECT_EQ(hit_below(fw, 9, 0), "nothing");
}

TEST(PollVisitsTree, AnObjectDestroyedAfterItMovedIsForgotten) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(layout_scene(Layout::own_root)));
    step(fw, 2);
    // The three pieces have moved but no step has run yet, so their moves are still waiting when
    // the objects go away.
    for (int i : {4, 5, 6}) fw.object("Bridge/Piece" + std::to_string(i)).transform().set_position(Vec3(0, 0, -30));
    // Piece5 is destroyed directly, and the other two go with their parent Bridge, which covers
    // both ways of losing a moved object.
    fw.world().destroy_now(fw.object("Bridge/Piece5"));
    fw.world().destroy_now(fw.object("Bridge"));
    // This step deals with the waiting moves and must not touch the destroyed objects.
    step(fw);
    EXPECT_EQ(hit_below(fw, 0, -30), "nothing");
    EXPECT_EQ(hit_below(fw, 0, 10), "Target");
    // What remains is the target, the hook's sphere and the load's box. With this layout they
    // don't hang under Bridge, so they outlive it.
    EXPECT_EQ(physics(fw).collider_count(), 3u);
}

}  // namespace
}  // namespace crane::test
