// The older menu's play scene lays out the set-up of the level chosen there, and plays
// level 1 when nothing was chosen.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/yard/crane_world.h"
#include "yard/level_info.h"
#include "yard/level_router.h"
#include "yard/sway_ship.h"

namespace crane {
// Checks how LevelRouter turns the static LevelInfo::level_id into a laid-out play scene. Each
// test loads a scene, sets the id and then runs a frame, in which the router acts on it. Ids
// outside 1 to 10 get level 1 with a warning, while the id itself is left unchanged, which later
// decides what a win marks as passed.
inline namespace CRANE_UNIT_ID {

TEST(LevelRouter, LaysOutTheChosenSetUpAndLevelOneWithoutAChoice) {
    struct Case {
        int chosen;
        int laid_out;
        bool warned;
    } cases[] = {{1, 1, false}, {4, 4, false}, {7, 7, false}, {10, 10, false},
                 {0, 1, true},  {11, 1, true}, {-3, 1, true}};
    for (const Case& c : cases) {
        // A new world for each case, so objects switched on by one set-up cannot show up in the
        // next.
        test::CraneWorld w;
        const int counts[] = {5, 4, 5};
        InitPlayerData(w.world().prefs(), 3, counts);
        ASSERT_TRUE(w.load(test::crane_fixture("level_setup.json"), "game"));
        // The id is static and outlives a world, so each case sets its own before the frame in
        // which the router reads it.
        LevelInfo::level_id = c.chosen;
        w.world().create_object("Router").add_component<LevelRouter>();
        w.frames(1);
        const std::string n = std::to_string(c.chosen);
        for (int level = 1; level <= 10; ++level) {
            const std::string l = std::to_string(level);
            // Looks at all ten set-ups, so an extra one left on fails as well as a missing one.
            EXPECT_EQ(w.object("OldLevels/L" + l + "a").active_self(), level == c.laid_out) << n << " " << l;
        }
        // Of the levels laid out by these cases only 7 uses the ship.
        EXPECT_EQ(w.object("Ship").get_component<SwayShip>()->enabled(), c.laid_out == 7) << n;
        // The choice stays as made: a level nobody chose is not recorded as played.
        EXPECT_EQ(LevelInfo::level_id, c.chosen) << n;
        EXPECT_EQ(w.log().contains(LogLevel::warning, "LevelRouter: no level chosen"), c.warned) << n;
    }
}

// With 0 chosen, level 1 is what gets played, yet the win marks nothing, since the mark follows
// the id and not the layout. An id of 12 is beyond the ten levels and marks nothing either.
TEST(LevelRouter, AWinMarksPassedOnlyTheLevelChosenInTheMenu) {
    struct Case {
        int chosen;
        int passed;  // 0: none
    } cases[] = {{0, 0}, {1, 1}, {6, 6}, {12, 0}};
    for (const Case& c : cases) {
        test::CraneWorld w;
        ASSERT_TRUE(w.load(test::crane_fixture("dig_level.json"), "game"));
        LevelInfo::level_id = c.chosen;
        w.world().create_object("Router").add_component<LevelRouter>();
        w.frames(1);
        w.main().Win();
        for (int level = 1; level <= 10; ++level)
            EXPECT_EQ(LevelInfo::level_passed(level), level == c.passed) << c.chosen << " " << level;
    }
}

TEST(LevelRouter, ASceneWithoutALevelControllerIsReportedAndLeftAlone) {
    test::CraneWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Router", "components": [{"type": "LevelRouter"}]}]})", "game"));
    // Here the router is part of the scene, so the id is set after the load but still before its
    // first frame. It must come through the error unchanged.
    LevelInfo::level_id = 3;
    w.frames(1);
    EXPECT_TRUE(w.log().contains(LogLevel::error, "LevelRouter: no LevelController"));
    EXPECT_EQ(LevelInfo::level_id, 3);
}

}  // namespace
}  // namespace crane
