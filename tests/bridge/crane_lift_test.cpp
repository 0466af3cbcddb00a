// The lift out of built pieces, shared by the tower crane, the derrick crane and the
// hanging hook: which pieces lift the hook and how fast, and the active target below
// that lets the hook down into its place.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bridge/bb_derek_crane_controls.h"
#include "bridge/bb_hook_position.h"
#include "bridge/bb_tower_crane_controls.h"
#include "engine/physics/physics_world.h"
#include "tests/bridge/crane_scenes.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// One table of hook movers is run against one table of surroundings, so three different rigs are
// held to the same lifting rule. A case places boxes relative to the mover's hook and downward
// ray, a few frames run, and the lift is read back through the mover's own functions. Built pieces
// add up their lift, while an active target straight below cancels it and sets PlacedPiece. The
// remaining tests follow the end of a lift and the hanging hook's log and rope length.
inline namespace CRANE_UNIT_ID {

using test::box_json;

constexpr int built = 13;
constexpr int target = 14;
constexpr int frames = 9;
// Short enough that the fastest lift, two pieces at 20 units per second each, is 6 units and
// leaves the hook inside the column, which reaches 15 above its start.
constexpr float seconds = frames / 60.0f;

// One hook mover in its rig.
struct Mover {
    const char* name;
    std::function<std::string(const std::string& extra)> scene;
    const char* hook_path;
    Vec3 hook;       // where the hook starts
    Vec3 down_from;  // where its downward ray starts
    float speed;     // lift per built piece, units per second
    std::function<float&(test::FixtureWorld&)> offset;
    std::function<bool(test::FixtureWorld&)> placed;
    // How far the hook has been lifted so far.
    std::function<float(test::FixtureWorld&)> lifted;
};

// The two cranes cast down from their own base, the hanging hook from the hook itself. Its lift is
// read from Distance, because a lift shortens the rope and the transform follows one frame later;
// the cranes' lift is read from the hook's height, which starts at 30 or 15.
std::vector<Mover> movers() {
    return {
        {"tower crane", [](const std::string& e) { return test::tower_scene("", e); }, "Tower/Top/Trolley/Hook",
         test::tower_hook_start, {0, 0, 400}, 10,
         [](test::FixtureWorld& fx) -> float& { return fx.object("Tower").get_component<BB_TowerCraneControls>()->Offset; },
         [](test::FixtureWorld& fx) { return fx.object("Tower").get_component<BB_TowerCraneControls>()->PlacedPiece; },
         [](test::FixtureWorld& fx) { return fx.object("Tower/Top/Trolley/Hook").transform().position().y - 30; }},
        {"derrick crane", [](const std::string& e) { return test::derek_scene("", e); }, "Derek/Hook",
         test::derek_hook_start, {45, 0, 0}, 10,
         [](test::FixtureWorld& fx) -> float& { return fx.object("Derek").get_component<BB_DerekCraneControls>()->Offset; },
         [](test::FixtureWorld& fx) { return fx.object("Derek").get_component<BB_DerekCraneControls>()->PlacedPiece; },
         [](test::FixtureWorld& fx) { return fx.object("Derek/Hook").transform().position().y - 15; }},
        {"hanging hook", [](const std::string& e) { return test::hanging_hook_scene("", e); }, "Hook",
         test::hanging_hook_start, test::hanging_hook_start, 20,
         [](test::FixtureWorld& fx) -> float& { return fx.object("Hook").get_component<BB_HookPosition>()->Offset; },
         [](test::FixtureWorld& fx) { return fx.object("Hook").get_component<BB_HookPosition>()->PlacedPiece; },
         [](test::FixtureWorld& fx) { return 15 - fx.object("Hook").get_component<BB_HookPosition>()->Distance; }},
    };
}

struct Around {
    Vec3 hook, down;  // the mover's hook and downward-ray start
};

TEST(HookLift, BuiltPiecesLiftTheHookUnlessTheTargetIsBelow) {
    // Centred 5 above the hook, the column runs from 5 below it to 15 above.
    const Vec3 column{4, 20, 4};  // hook at 5 from its bottom
    struct Case {
        const char* what;
        float offset;
        std::function<std::string(Around)> extra;
        int pieces;  // built pieces lifting
        bool placed;
    } cases[] = {
        {"nothing around", 0, [](Around) { return std::string(); }, 0, false},
        {"the load's bottom inside a built piece", 0,
         [&](Around a) { return box_json("Inside", built, a.hook + Vec3(0, 5, 0), column); }, 1, false},
        {"a built piece above the hook", 0,
         [](Around a) { return box_json("Above", built, a.hook + Vec3(0, 15, 0), {4, 10, 4}); }, 1, false},
        {"a filled place (a trigger) on the built layer", 0,
         [&](Around a) { return box_json("Filled", built, a.hook + Vec3(0, 5, 0), column, true); }, 1, false},
        {"inside one and under another: twice as fast", 0,
         [&](Around a) {
             // The second box spans 25 to 35 above the hook, clear of the first, so the two count
             // separately: 3 units of lift for a crane, 6 for the hanging hook.
             return box_json("Inside", built, a.hook + Vec3(0, 5, 0), column) + "," +
                    box_json("Over", built, a.hook + Vec3(0, 30, 0), {4, 10, 4});
         },
         2, false},
        {"inside a built piece with the active target below", 0,
         [&](Around a) {
             return box_json("Inside", built, a.hook + Vec3(0, 5, 0), column) + "," +
                    box_json("Target", target, a.down - Vec3(0, 5, 0), {4, 4, 4}, true);
         },
         0, true},
        {"the active target off to one side", 0,
         [&](Around a) {
             // At 20 to the side and 4 wide the target begins 18 away, so the downward ray misses
             // it.
             return box_json("Inside", built, a.hook + Vec3(0, 5, 0), column) + "," +
                    box_json("Target", target, a.down + Vec3(20, -5, 0), {4, 4, 4}, true);
         },
         1, false},
        {"the target place layer above, not below", 0,
         [&](Around a) { return box_json("Target", target, a.down + Vec3(0, 60, 0), {4, 4, 4}, true); }, 0, false},
        {"a piece on the default layer (the hanging piece's) is ignored", 0,
         [&](Around a) { return box_json("Loose", 0, a.hook + Vec3(0, 5, 0), column); }, 0, false},
        {"a built piece below the hook", 0,
         [](Around a) { return box_json("Below", built, a.hook - Vec3(0, 5, 0), {4, 8, 4}); }, 0, false},
        {"the carried load's bottom reaches into the piece below", 5,
         [](Around a) { return box_json("Below", built, a.hook - Vec3(0, 5, 0), {4, 8, 4}); }, 1, false},
    };
    for (const Mover& m : movers()) {
        for (const auto& c : cases) {
            test::FixtureWorld fx;
            fx.world().system<PhysicsWorld>();
            ASSERT_TRUE(fx.load(m.scene(c.extra({m.hook, m.down_from}))));
            // The expected lift counts all nine frames, so the boxes have to be in place for the
            // first frame's rays.
            fx.world().system<PhysicsWorld>().sync_transforms();
            // An offset of 5 moves the tested point into the Below box, which spans 9 to 1 under
            // the hook. Even after the hanging hook's lift of 3 the point is 2 below the starting
            // height, still inside, so the lift isn't cut short.
            m.offset(fx) = c.offset;
            fx.frames(frames);
            EXPECT_NEAR(m.lifted(fx), c.pieces * m.speed * seconds, 1e-3f) << m.name << ": " << c.what;
            EXPECT_EQ(m.placed(fx), c.placed) << m.name << ": " << c.what;
        }
    }
}

TEST(HookLift, ReleasedOnceTheHookIsOut) {
    // A thin built slab just above the hook: it lifts the hook through and stops.
    for (const Mover& m : movers()) {
        test::FixtureWorld fx;
        fx.world().system<PhysicsWorld>();
        ASSERT_TRUE(fx.load(m.scene(box_json("Slab", built, m.hook + Vec3(0, 1, 0), {4, 1, 4}))));
        fx.world().system<PhysicsWorld>().sync_transforms();
        // A crane is through in about 9 frames and the hanging hook in about 5; the rest of the 60
        // would show a lift that went on.
        fx.frames(60);
        const float out = m.lifted(fx);
        EXPECT_GT(out, 1.5f - 1e-3f) << m.name << ": through the slab's top";
        // The slab's top is 1.5 above the start, and two steps of overshoot are allowed: up to
        // about 1.83 for the cranes and 2.17 for the hanging hook.
        EXPECT_LT(out, 1.5f + m.speed / 60.0f * 2 + 1e-3f) << m.name << ": and no further";
    }
}

TEST(HookLift, HangingHookLogsEachBuiltPieceItMeets) {
    test::FixtureWorld fx;
    fx.world().system<PhysicsWorld>();
    const Vec3 h = test::hanging_hook_start;
    // Pier encloses the hook and Loose sits 28 to 32 above it, so an upward ray crosses both,
    // though only Pier is on the built layer.
    ASSERT_TRUE(fx.load(test::hanging_hook_scene(
        "", box_json("Pier", built, h + Vec3(0, 5, 0), {4, 20, 4}) + "," + box_json("Loose", 0, h + Vec3(0, 30, 0), {4, 4, 4}))));
    fx.world().system<PhysicsWorld>().sync_transforms();
    fx.frames(3);
    // The count is of every upward hit; the name is the built piece's.
    EXPECT_EQ(fx.log().count("2 Pier"), 3u);
    EXPECT_EQ(fx.log().count("Loose"), 0u);
}

TEST(HookLift, HangingHookUndoesOnlyTheLiftOverTheTarget) {
    // Over the target the rope still follows the axis; only the lift is taken back.
    test::FixtureWorld fx;
    fx.world().system<PhysicsWorld>();
    const Vec3 h = test::hanging_hook_start;
    ASSERT_TRUE(fx.load(test::hanging_hook_scene(
        "", box_json("Pier", built, h + Vec3(0, 5, 0), {4, 20, 4}) + "," +
                box_json("Target", target, h - Vec3(0, 8, 0), {4, 4, 4}, true))));
    fx.world().system<PhysicsWorld>().sync_transforms();
    fx.world().axes().set("VerticalHookPosition", -1);
    fx.frames(6);
    auto* hook = fx.object("Hook").get_component<BB_HookPosition>();
    // Six frames of axis give 15.5. With the lift of 2 left in it would be 13.5, and with the axis
    // change undone as well it would be 15.
    EXPECT_NEAR(hook->Distance, 15 + 5 * 6 / 60.0f, 1e-4f);
    EXPECT_EQ(hook->oldDistance, hook->Distance);
    EXPECT_TRUE(hook->PlacedPiece);
    EXPECT_EQ(fx.log().count("1 Pier"), 6u) << "the line is written before the lift is undone";
}

}  // namespace
}  // namespace crane
