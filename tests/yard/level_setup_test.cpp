// The play scene laid out for the stored level: the crane's place, the structures shown,
// the drop places, the cargo's start, the tutorial; the ten older set-ups; and stored
// levels or locations that the packs do not hold.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/yard/crane_world.h"
#include "yard/goods_controller.h"
#include "yard/level_controller.h"
#include "yard/player_data.h"
#include "yard/sway_ship.h"

namespace crane {
// Checks the play scene that LevelController lays out from the stored location and level. The
// store has to be filled before the scene is loaded, because the set-up runs during the load; the
// tests then look at active flags, poses, GoodsController's start position and the log. Further
// tests store progress that the packs have no entry for, shorten the packs' arrays, or call the
// ten older set-ups directly. Levels and locations count from 0 in the store, while the older
// set-ups are numbered from 1.
inline namespace CRANE_UNIT_ID {

// Three locations of 5, 4 and 5 levels, as the fixture's packs have them.
constexpr int pack_counts[] = {5, 4, 5};

class LevelSetup : public ::testing::Test {
protected:
    // Stores the progress, then loads the scene: the set-up runs as the scene is made.
    bool load_at(int location, int level) {
        // Fills in the whole store first; the two values written after it are the ones the set-up
        // then finds.
        InitPlayerData(w.prefs(), 3, pack_counts);
        w.prefs().set_int("Location", location);
        w.prefs().set_int(yard_keys::level_current(location), level);
        return w.load(test::crane_fixture("level_setup.json"), "game");
    }
    bool active(const std::string& path) { return w.object(path).active_self(); }
    // Structures shown, as "l:v" for each location's children.
    std::vector<std::string> shown_structures() {
        // Walks locations first and levels second, so the expected lists have to be written in
        // that order.
        std::vector<std::string> out;
        for (int l = 0; l < 3; ++l)
            for (int v = 0; v < pack_counts[l]; ++v)
                if (active("Structures" + std::to_string(l) + "/S" + std::to_string(v)))
                    out.push_back(std::to_string(l) + ":" + std::to_string(v));
        return out;
    }
    void expect_same_pose(const std::string& a, const std::string& b) {
        const Transform& ta = w.object(a).transform();
        const Transform& tb = w.object(b).transform();
        EXPECT_NEAR(glm::length(ta.position() - tb.position()), 0.0f, 1e-4f) << a << " at " << b;
        // The dot product's absolute value is compared with 1 because q and -q stand for the same
        // rotation.
        EXPECT_NEAR(std::abs(glm::dot(ta.rotation(), tb.rotation())), 1.0f, 1e-5f) << a << " turned as " << b;
    }
    LevelController& controller() { return *w.object("Crane").get_component<LevelController>(); }
    test::CraneWorld w;
};

// The crane and the drop places take the poses of the level's own entries, but the structure at
// that place stays hidden: it is what this level is still to build up to.
TEST_F(LevelSetup, TheFirstLevelShowsNoStructureAndStandsAtTheFirstPlace) {
    ASSERT_TRUE(load_at(0, 0));
    EXPECT_TRUE(shown_structures().empty());
    expect_same_pose("Excavator", "Places0/P0");
    expect_same_pose("Drops", "Structures0/S0");
    EXPECT_EQ(GoodsController::Instance(w.world()).startPosition, 0);
    EXPECT_TRUE(active("Tutorials0/T0"));
    EXPECT_FALSE(active("Tutorials0/T1"));
}

// All 5 structures of location 0 and all 4 of location 1 are shown, then levels 0 to 2 of location
// 2: twelve in all. Structure 2:3 is the current level's own, so it gives the drop places their
// pose but is not shown.
TEST_F(LevelSetup, ALaterLocationShowsEveryEarlierStructureAndItsOwnEarlierLevels) {
    ASSERT_TRUE(load_at(2, 3));
    EXPECT_EQ(shown_structures(), (std::vector<std::string>{"0:0", "0:1", "0:2", "0:3", "0:4", "1:0", "1:1", "1:2",
                                                             "1:3", "2:0", "2:1", "2:2"}));
    expect_same_pose("Excavator", "Places2/P3");
    expect_same_pose("Drops", "Structures2/S3");
    // The fixture's start positions follow (level x 2 + location) % 4; for level 3 of location 2
    // that is 8 % 4 = 0.
    EXPECT_EQ(GoodsController::Instance(w.world()).startPosition, (3 * 2 + 2) % 4);
    EXPECT_TRUE(active("Tutorials2/T3"));
    EXPECT_FALSE(w.log().contains(LogLevel::warning, "LevelController"));
}

// Location 0 has levels 0 to 4, so a stored 5 means that all are done. The set-up moves the store
// on to location 1, level 0, and lays that out in the same load.
TEST_F(LevelSetup, AFinishedLocationNotMovedOnStartsTheNextOne) {
    ASSERT_TRUE(load_at(0, 5));
    EXPECT_TRUE(w.log().contains(LogLevel::warning, "location 0, level 5 has no entry"));
    EXPECT_EQ(w.prefs().get_int("Location"), 1);
    EXPECT_EQ(w.prefs().get_int("LevelCurrent1"), 0);
    EXPECT_EQ(w.prefs().get_int("LevelCurrent0"), 5) << "the finished location keeps its count";
    expect_same_pose("Excavator", "Places1/P0");
    EXPECT_EQ(shown_structures(), (std::vector<std::string>{"0:0", "0:1", "0:2", "0:3", "0:4"}));
    EXPECT_TRUE(active("Tutorials1/T0"));
    // The next location is laid out in place, with no second load of the scene.
    EXPECT_FALSE(w.world().scene_change_pending());
}

// There is no location after 2, so nothing can be laid out in its place; the "levels" key is set
// to 1 and scene 0 is asked for.
TEST_F(LevelSetup, TheLastLocationFinishedGoesToTheMenusLevelPage) {
    ASSERT_TRUE(load_at(2, 5));
    EXPECT_TRUE(w.log().contains(LogLevel::warning, "location 2, level 5 has no entry"));
    EXPECT_EQ(w.prefs().get_int("levels"), 1);
    EXPECT_TRUE(w.world().scene_change_pending());
    // The change of scene is only pending after the load and takes place in the next frame.
    w.frames(1);
    EXPECT_EQ(w.world().scene_index(), 0);
}

TEST_F(LevelSetup, AStoredLocationPastThePacksPlaysLocationZero) {
    InitPlayerData(w.prefs(), 3, pack_counts);
    // The count is raised so that location 6 is within the store's own range; only the three packs
    // lack it.
    w.prefs().set_int("LocationsCount", 7);
    w.prefs().set_int("Location", 6);
    ASSERT_TRUE(w.load(test::crane_fixture("level_setup.json"), "game"));
    EXPECT_TRUE(w.log().contains(LogLevel::warning, "stored location 6 has no level pack"));
    EXPECT_EQ(w.prefs().get_int("Location"), 0);
    expect_same_pose("Excavator", "Places0/P0");
    EXPECT_TRUE(active("Tutorials0/T0"));
}

// Level 2 of location 1 then has no start position and no tutorial. Both gaps are logged, the
// start falls back to 0, and the crane and drop places are still set from the arrays that remain.
TEST_F(LevelSetup, ShortPackArraysAreLoggedAndLeftOut) {
    InitPlayerData(w.prefs(), 3, pack_counts);
    w.prefs().set_int("Location", 1);
    w.prefs().set_int("LevelCurrent1", 2);
    std::string scene = test::crane_fixture("level_setup.json");
    // Location 1 loses its start positions and its last tutorials.
    const std::string starts = R"("startPositions": [1, 3, 1, 3])";
    // The pack is changed by replacing text. If the fixture no longer held this exact text,
    // replace would throw on a position of npos, so the test stops here with a clear failure.
    ASSERT_NE(scene.find(starts), std::string::npos);
    scene.replace(scene.find(starts), starts.size(), R"("startPositions": [])");
    const std::string tutorials = R"("tutorials": ["Tutorials1/T0", "Tutorials1/T1", "Tutorials1/T2", "Tutorials1/T3"])";
    ASSERT_NE(scene.find(tutorials), std::string::npos);
    scene.replace(scene.find(tutorials), tutorials.size(), R"("tutorials": ["Tutorials1/T0"])");
    ASSERT_TRUE(w.load(scene, "game"));
    EXPECT_TRUE(w.log().contains(LogLevel::warning, "has no start position for level 2"));
    EXPECT_TRUE(w.log().contains(LogLevel::warning, "has no tutorial for level 2"));
    EXPECT_EQ(GoodsController::Instance(w.world()).startPosition, 0);
    expect_same_pose("Excavator", "Places1/P2");
    expect_same_pose("Drops", "Structures1/S2");
}

// The cases run one after another on one controller. Level 6 comes after 8 on purpose: it has to
// switch the ship off and bring the calm sky back, not just leave the defaults alone.
TEST_F(LevelSetup, TheOlderSetUpsSwitchTheirObjectsTheShipAndTheSky) {
    ASSERT_TRUE(load_at(0, 0));
    SwayShip& ship = *w.object("Ship").get_component<SwayShip>();
    struct Case {
        int level;
        bool ship_on;
        const char* sky;
    } cases[] = {{1, false, "CalmBlueSky"}, {7, true, "StormGreySky"}, {8, true, "StormGreySky"},
                 {6, false, "CalmBlueSky"}, {9, false, "CalmBlueSky"}, {10, false, "CalmBlueSky"}};
    for (const auto& c : cases) {
        // The set-up is called by its name, so the name has to be known as an operation of the
        // controller as well as a method.
        call_operation(controller(), "Level" + std::to_string(c.level));
        const std::string n = std::to_string(c.level);
        EXPECT_TRUE(active("OldLevels/L" + n + "a")) << n;
        EXPECT_TRUE(active("OldLevels/L" + n + "b")) << n;
        EXPECT_EQ(ship.enabled(), c.ship_on) << n;
        EXPECT_EQ(w.world().sky_material().name, c.sky) << n;
    }
    // Level 2 is not among the cases, so its objects must still be off.
    EXPECT_FALSE(active("OldLevels/L2a"));
}

TEST_F(LevelSetup, WithoutAShipOrSkiesTheStormLevelStillSwitchesWhatItHas) {
    ASSERT_TRUE(load_at(0, 0));
    // Takes the ship reference away, so the storm level has to skip the ship and still switch its
    // objects and sky.
    controller().swayShip.reset();
    controller().Level7();
    EXPECT_TRUE(active("OldLevels/L7a"));
    EXPECT_EQ(w.world().sky_material().name, "StormGreySky");
    // The calm sky is emptied while the storm sky is showing, so a set-up that applied the empty
    // material would be noticed.
    controller().skyCalm = {};
    controller().Level3();
    EXPECT_TRUE(active("OldLevels/L3b"));
    EXPECT_EQ(w.world().sky_material().name, "StormGreySky") << "an unset sky leaves the sky as it is";
}

// "startPosition" lacks the final s of the real field. The first pack holds only a known key, so
// the index 1 in the message shows that the place named is that of the faulty pack.
TEST(LevelPackFields, UnknownKeysOfAPackAreRefusedWithTheirPlace) {
    test::FixtureWorld fx;
    const std::string err = fx.load_error(R"({"objects": [{"name": "C", "components": [
      {"type": "LevelController", "locations": [{"bridges": []}, {"startPosition": [1]}]}]}]})");
    EXPECT_NE(err.find("locations[1].startPosition"), std::string::npos) << err;
    EXPECT_NE(err.find("unknown field"), std::string::npos) << err;
}

}  // namespace
}  // namespace crane
