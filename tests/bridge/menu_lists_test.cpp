// The bridge menu's first start, its bridge and level lists with their layouts, and
// the unlock rules, pressed through their buttons.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/prefs/pref_store.h"
#include "tests/bridge/menu_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::anchored;
using test::FixtureWorld;
using test::interactable;
using test::menu_of;
using test::press;

// The menu scene with some keys already stored, after its first frame.
void start_menu(FixtureWorld& fx, const std::map<std::string, int>& stored = {}) {
    // Stored before the scene loads, so the menu's first frame already sees these keys and decides
    // from them whether a first run is needed.
    for (const auto& [k, v] : stored) fx.world().prefs().set_int(k, v);
    // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
    ASSERT_TRUE(fx.load(test::menu_scene()));
    fx.frames(1);
}

bool active(FixtureWorld& fx, const std::string& path) { return fx.object(path).active_self(); }

TEST(BridgeMenu, FirstStartWritesTheFirstRunSetAndShowsNoMoney) {
    FixtureWorld fx;
    start_menu(fx);
    const PrefStore& prefs = fx.world().prefs();
    EXPECT_EQ(prefs.size(), 3u + 3u + 11u) << "three locks, three first levels, eleven prices";
    EXPECT_EQ(prefs.get_int("BridgeLock2_0"), 1);
    EXPECT_EQ(prefs.get_int("LevelStars1_0_0"), 0);
    EXPECT_EQ(prefs.get_int("BridgeCost2_2"), 12000);
    // The label reads 0 while the key stays missing, so showing the money must not write it.
    EXPECT_FALSE(prefs.has_key("money"));
    EXPECT_EQ(test::money_text(fx), "0");
    EXPECT_EQ(menu_of(fx).ChosenLocation, 0);
    EXPECT_EQ(menu_of(fx).MaxLevels, 0);
}

TEST(BridgeMenu, LaterStartsKeepProgressAndReadMoney) {
    FixtureWorld fx;
    // BridgeLock0_0 is what holds the first run back here. If it ran anyway, level 0 would drop
    // from 3 to 0.
    start_menu(fx, {{"BridgeLock0_0", 1}, {"LevelStars0_0_0", 3}, {"money", 2500}});
    EXPECT_EQ(fx.world().prefs().get_int("LevelStars0_0_0"), 3);
    EXPECT_FALSE(fx.world().prefs().has_key("BridgeCost0_1")) << "no first run while the marker exists";
    EXPECT_EQ(menu_of(fx).money, 2500);
    EXPECT_EQ(test::money_text(fx), "2500");
}

TEST(BridgeMenu, BridgeListShowsLocksOfTheChosenLocation) {
    FixtureWorld fx;
    // BridgeLock0_0 is not among the stored keys, so the first run still happens and opens bridge
    // 0 of location 1. The stored 7 is not one of its keys and survives.
    start_menu(fx, {{"BridgeLock1_2", 7}});
    ASSERT_TRUE(press(fx, "UI/Locations/Location1"));
    EXPECT_EQ(menu_of(fx).ChosenLocation, 1);
    // Four cards 160 apart, centred on 0: the first sits at -1.5 * 160 = -240.
    const float xs[] = {-240, -80, 80, 240};
    for (int b = 0; b < 4; ++b) {
        const std::string path = "UI/Bridges/Bridge" + std::to_string(b);
        EXPECT_EQ(anchored(fx, path), Vec2(xs[b], 0)) << path;
    }
    // Bridge 0 open by the first run, 1 locked, 2 open by any non-zero lock value.
    const bool open[] = {true, false, true};
    for (int b = 0; b < 3; ++b) {
        const std::string path = "UI/Bridges/Bridge" + std::to_string(b);
        EXPECT_EQ(active(fx, path + "/Open"), open[b]) << path;
        EXPECT_EQ(active(fx, path + "/Locked"), !open[b]) << path;
        EXPECT_FALSE(active(fx, "UI/Bridges/Cost" + std::to_string(b)));
    }
    EXPECT_TRUE(active(fx, "UI/Bridges/Bridge3"));
    EXPECT_TRUE(active(fx, "UI/Bridges/Bridge3/Locked")) << "the fourth button has no lock look of its own";

    // A locked bridge ignores its button; the fourth bridge too while its lock is missing.
    for (const char* locked : {"UI/Bridges/Bridge1", "UI/Bridges/Bridge3"}) {
        // A true result means the button accepted the press, so the refusal has to come from the
        // menu's own lock check. Locked levels differ: their buttons are not interactable.
        ASSERT_TRUE(press(fx, locked)) << "locked bridges stay pressable";
        EXPECT_TRUE(active(fx, "UI/Bridges")) << locked;
        EXPECT_FALSE(active(fx, "UI/Levels")) << locked;
    }
    ASSERT_TRUE(press(fx, "UI/Bridges/Bridge2"));
    EXPECT_EQ(menu_of(fx).ChosenBridge, 2);
    EXPECT_FALSE(active(fx, "UI/Bridges"));
    EXPECT_TRUE(active(fx, "UI/Levels"));
}

// The level is read from location 0 but the lock is written for the chosen location. In the first
// row LevelStars0_0_4 is 3 and location 1 is pressed, so BridgeLock1_1 becomes 1, while the level
// opened with it is LevelStars0_1_0, not LevelStars1_1_0. A stored 4 opens nothing.
TEST(BridgeMenu, UnlockRulesReadLocationZeroAndOpenTheChosenLocationsLock) {
    struct Case {
        const char* what;
        std::map<std::string, int> stored;
        std::map<std::string, int> expected;  // -1: missing
    } cases[] = {
        {"level 4 of bridge 0 reached", {{"LevelStars0_0_4", 3}},
         {{"BridgeLock1_1", 1}, {"LevelStars0_1_0", 0}, {"LevelStars1_1_0", -1}, {"BridgeLock1_2", -1}}},
        {"level 4 of bridge 0 open counts as reached", {{"LevelStars0_0_4", 0}},
         {{"BridgeLock1_1", 1}, {"LevelStars0_1_0", 0}}},
        {"level 4 of bridge 0 locked", {{"LevelStars0_0_4", 4}},
         {{"BridgeLock1_1", -1}, {"LevelStars0_1_0", -1}}},
        {"level 4 of bridge 1 reached", {{"LevelStars0_1_4", 3}},
         {{"BridgeLock1_2", 1}, {"LevelStars0_2_0", 0}, {"BridgeLock1_1", -1}}},
        {"location 1's own level 4 does not count", {{"LevelStars1_0_4", 3}},
         {{"BridgeLock1_1", -1}}},
    };
    for (const auto& c : cases) {
        FixtureWorld fx;
        start_menu(fx, c.stored);
        // Choosing the location is what applies the rules. The first run also happens in these
        // cases, but it writes none of the expected keys, so their values come from this press.
        ASSERT_TRUE(press(fx, "UI/Locations/Location1")) << c.what;
        for (const auto& [k, v] : c.expected) {
            // Negative means the key must be absent. The other branch reads with fallback -1, so a
            // missing key cannot pass for an expected 0.
            if (v < 0)
                EXPECT_FALSE(fx.world().prefs().has_key(k)) << c.what << ": " << k;
            else
                EXPECT_EQ(fx.world().prefs().get_int(k, -1), v) << c.what << ": " << k;
        }
    }
}

// Neighbours are 120 apart and each row is centred on its own: six levels start at -2.5 * 120 =
// -300. Eight levels split into five at y 50 and three at y -90, and the short row starts at -120.
TEST(BridgeMenu, LevelListsAreLaidOutInOneOrTwoRows) {
    struct Case {
        int bridge;
        std::vector<Vec2> places;
    } cases[] = {
        {0, {{-180, 0}, {-60, 0}, {60, 0}, {180, 0}}},
        {1, {{-180, 0}, {-60, 0}, {60, 0}, {180, 0}}},
        {2, {{-300, 0}, {-180, 0}, {-60, 0}, {60, 0}, {180, 0}, {300, 0}}},
        {3, {{-300, 0}, {-180, 0}, {-60, 0}, {60, 0}, {180, 0}, {300, 0}}},
        {4, {{-240, 50}, {-120, 50}, {0, 50}, {120, 50}, {240, 50}, {-120, -90}, {0, -90}, {120, -90}}},
    };
    for (const auto& c : cases) {
        FixtureWorld fx;
        // The lock has to be stored first, since selecting a locked bridge does nothing and the
        // level list would stay unfilled.
        start_menu(fx, {{"BridgeLock0_" + std::to_string(c.bridge), 1}});
        menu_of(fx).Butt_SelectBridge(c.bridge);  // bridge 4 has no button of its own
        const int levels = static_cast<int>(c.places.size());
        EXPECT_EQ(menu_of(fx).MaxLevels, levels) << "bridge " << c.bridge;
        // Runs over ten level buttons, more than any bridge here lists, so buttons past the count
        // are checked to be hidden.
        for (int v = 0; v < 10; ++v) {
            const std::string path = "UI/Levels/Level" + std::to_string(v);
            EXPECT_EQ(active(fx, path), v < levels) << path << " of bridge " << c.bridge;
            if (v < levels) {
                EXPECT_EQ(anchored(fx, path), c.places[static_cast<std::size_t>(v)]) << path;
            }
        }
    }
}

// Both bridges need their locks, or the selection would be ignored. Bridge 5 has no level count of
// its own, so the count left in MaxLevels is used: 0 on a fresh menu, then 6 after bridge 2.
TEST(BridgeMenu, AnUnknownBridgeKeepsThePreviousLevelCount) {
    FixtureWorld fx;
    start_menu(fx, {{"BridgeLock0_2", 1}, {"BridgeLock0_5", 1}});
    menu_of(fx).Butt_SelectBridge(5);
    EXPECT_EQ(menu_of(fx).MaxLevels, 0) << "no earlier bridge";
    for (int v = 0; v < 10; ++v) EXPECT_FALSE(active(fx, "UI/Levels/Level" + std::to_string(v)));
    // With a count of 0 no level is listed, and so no level key is created.
    EXPECT_FALSE(fx.world().prefs().has_key("LevelStars0_5_0"));

    menu_of(fx).Butt_SelectBridge(2);
    menu_of(fx).Butt_SelectBridge(5);
    EXPECT_EQ(menu_of(fx).MaxLevels, 6);
    // Listing creates missing level keys with 4, the locked state. Index 5 is the last of six; the
    // fallback -1 would show a key that was not created.
    EXPECT_EQ(fx.world().prefs().get_int("LevelStars0_5_5", -1), 4) << "bridge 5's levels listed with 2's count";
    EXPECT_FALSE(active(fx, "UI/Levels/Level6"));
}

// The menu locks a level on exactly 4, so the odd value 5 is playable here, although level_reached
// treats 5 as not reached.
TEST(BridgeMenu, LevelStatesDecideLooksAndWhatCanBePressed) {
    FixtureWorld fx;
    start_menu(fx, {{"LevelStars1_0_2", 3}, {"LevelStars1_0_3", 5}});
    ASSERT_TRUE(press(fx, "UI/Locations/Location1"));
    ASSERT_TRUE(press(fx, "UI/Bridges/Bridge0"));
    // Level 0 opened by the first run, 1 created locked, 2 won, 3 an odd value.
    const bool playable[] = {true, false, true, true};
    for (int v = 0; v < 4; ++v) {
        const std::string path = "UI/Levels/Level" + std::to_string(v);
        EXPECT_EQ(active(fx, path + "/Playable"), playable[v]) << path;
        EXPECT_EQ(active(fx, path + "/Locked"), !playable[v]) << path;
        EXPECT_TRUE(active(fx, path + "/Stars")) << "child 1 is not touched";
        EXPECT_EQ(interactable(fx, path), playable[v]) << path;
    }
    EXPECT_EQ(fx.world().prefs().get_int("LevelStars1_0_1", -1), 4);
    EXPECT_EQ(fx.world().prefs().get_int("LevelStars1_0_3"), 5) << "existing keys are not rewritten";
    // Bridge 0 lists four levels, indices 0 to 3, so listing must not create a key for index 4.
    EXPECT_FALSE(fx.world().prefs().has_key("LevelStars1_0_4"));
    EXPECT_FALSE(press(fx, "UI/Levels/Level1")) << "a locked level cannot be pressed";
    // The refused press must leave no trace: a stored ChosenLevel would mean the level had been
    // picked anyway.
    EXPECT_FALSE(fx.world().prefs().has_key("ChosenLevel"));
}

}  // namespace
}  // namespace crane
