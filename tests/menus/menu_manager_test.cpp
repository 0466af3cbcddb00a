// The crane-yard menu on its fixture scene: five location buttons, ten level buttons,
// level counts 7, 10, 5, 4, 3; pages switched by the scene's own Play and Back buttons.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "menus/menu_manager.h"
#include "tests/harness/run_process.h"
#include "tests/menus/menu_scenes.h"

namespace crane::test {
// Walks the yard menu through its four pages and checks what it shows, what it stores and what it
// refuses. The player's path runs from the main page to countries, locations and levels, and
// pressing an open level stores the choice and loads the play scene. That scene asks for the
// levels page on return through the "levels" key, which the menu consumes at its next start. The
// record is read from the store when the scene loads, so tests prepare keys before start().
// Setting "LocationsCount" beforehand makes the store look used and skips the first-run step.
inline namespace CRANE_UNIT_ID {

constexpr const char* menu_file = "yard/menu.json";
// Levels per location as the fixture scene lays them out. Tests that skip the first-run step copy
// these into the store themselves, because the scene's counts are then not stored.
constexpr int level_counts[] = {7, 10, 5, 4, 3};
// The order gives page_shown() its meaning: 0 main, 1 countries, 2 locations, 3 levels.
const char* const pages[] = {"UI/MainPage", "UI/CountryPage", "UI/LocationsPage", "UI/LevelsPage"};

struct MenuFixture : ::testing::Test {
    FixtureWorld fx;
    void SetUp() override { use_profile(fx, "yard_menus.json"); }
    PrefStore& prefs() { return fx.world().prefs(); }
    // Call after setting the keys the menu should find. It may be called again in one test to act
    // as a later start on the same store.
    bool start(const std::function<void(nlohmann::json&)>& change = {}) {
        return load_fixture(fx, menu_file, "menu", change);
    }
    // Looked up on each call because a test may load the menu scene more than once; a reference
    // kept from an earlier load would belong to the old scene.
    MenuManager& menu() { return *fx.object("Menu").get_component<MenuManager>(); }
    // The one page shown, or -1 when it is not exactly one.
    int page_shown() {
        int shown = -1, count = 0;
        for (int i = 0; i < 4; ++i)
            if (active_self(fx, pages[i])) shown = i, ++count;
        return count == 1 ? shown : -1;
    }
    // Level buttons count from 0 here, so level(0) is a location's first level.
    std::string level(int i) { return "UI/LevelsPage/Level" + std::to_string(i); }
};

TEST_F(MenuFixture, FirstStartOfAFreshInstallStoresTheLocationsAndKeepsThePagesAsLaidOut) {
    ASSERT_TRUE(start());
    EXPECT_EQ(page_shown(), 0);
    EXPECT_FALSE(prefs().has_key("levels"));
    // This key's presence marks the install as no longer fresh, so the first-run step does not run
    // again.
    EXPECT_EQ(prefs().get_int("LocationsCount", -99), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // -1 means no level finished, which makes level 0 the open one. The default of -99 tells a
        // missing key from a stored -1.
        EXPECT_EQ(prefs().get_int(yard_keys::level_ended(i), -99), -1);
        EXPECT_EQ(prefs().get_int(yard_keys::level_count(i), -99), level_counts[i]);
        // The current level is not stored on the first run; the record just reads 0 for the
        // missing key.
        EXPECT_FALSE(prefs().has_key(yard_keys::level_current(i)));
        EXPECT_EQ(menu().playerInfo.LevelsCurrent.get(i, -99), 0);
        EXPECT_EQ(menu().playerInfo.LevelsEnded.get(i, -99), -1);
        EXPECT_EQ(menu().playerInfo.LevelsCount.get(i, -99), level_counts[i]);
    }
    EXPECT_FALSE(prefs().has_key("Score"));
    EXPECT_FALSE(prefs().has_key("Location"));
    EXPECT_EQ(menu().playerInfo.LocationsCount, 5);
    EXPECT_EQ(menu().playerInfo.Score, 0);
    EXPECT_EQ(menu().playerInfo.Location, 0);
    EXPECT_EQ(menu().playerInfo.Country, 0);
}

TEST_F(MenuFixture, ALaterStartKeepsTheStoredProgressAndCounts) {
    prefs().set_int("LocationsCount", 5);
    // A count of 2 differs from each of the scene's counts, so a start that overwrote the stored
    // ones would show.
    for (int i = 0; i < 5; ++i) prefs().set_int(yard_keys::level_count(i), 2);
    prefs().set_int(yard_keys::level_ended(0), 1);
    prefs().set_int(yard_keys::level_current(0), 2);
    prefs().set_int("Location", 0);
    ASSERT_TRUE(start());
    EXPECT_EQ(prefs().get_int(yard_keys::level_ended(0)), 1) << "never rewritten to -1";
    EXPECT_FALSE(prefs().has_key(yard_keys::level_ended(1))) << "the first-run step did not run";
    EXPECT_EQ(prefs().get_int(yard_keys::level_count(0)), 2) << "counts come from the scene on the first run only";
    EXPECT_EQ(menu().playerInfo.LevelsEnded[0], 1);
    // With the first-run step skipped, a missing key loads as 0 and not as the -1 that step would
    // have written.
    EXPECT_EQ(menu().playerInfo.LevelsEnded[1], 0);
    EXPECT_EQ(menu().playerInfo.LevelsCurrent[0], 2);
    EXPECT_EQ(menu().playerInfo.LevelsCount[3], 2);
}

// "levels" as the play scene left it; the scene laid out with the levels page shown, so
// a start that picks the main page can be told from one that changes nothing.
struct LevelsKeyCase {
    const char* what;
    std::optional<int> levels;
    int page;
    // The key after the start. Just the value 1 is consumed and becomes 0; a stored 2 stays 2.
    std::optional<int> levels_after;
};

TEST_F(MenuFixture, TheLevelsKeyDecidesThePageAtStart) {
    const LevelsKeyCase cases[] = {
        {"missing: pages as laid out", std::nullopt, 1, std::nullopt},
        {"1: levels page, request consumed", 1, 3, 0},
        {"0: the main page", 0, 0, 0},
        {"2: the main page", 2, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureWorld w;
        use_profile(w, "yard_menus.json");
        w.world().prefs().set_int("LocationsCount", 5);
        for (int i = 0; i < 5; ++i) w.world().prefs().set_int(yard_keys::level_count(i), level_counts[i]);
        if (c.levels) w.world().prefs().set_int("levels", *c.levels);
        // The country page is the one active at load, so page 1 afterwards means the start changed
        // nothing, while 0 or 3 means it chose a page.
        ASSERT_TRUE(load_fixture(w, menu_file, "menu", [](nlohmann::json& doc) {
            (*find_in(doc["objects"], "MainPage"))["active"] = false;
            (*find_in(doc["objects"], "CountryPage"))["active"] = true;
        }));
        int shown = -1, count = 0;
        for (int i = 0; i < 4; ++i)
            if (w.object(pages[i]).active_self()) shown = i, ++count;
        EXPECT_EQ(count, 1);
        EXPECT_EQ(shown, c.page);
        if (c.levels_after)
            EXPECT_EQ(w.world().prefs().get_int("levels", -99), *c.levels_after);
        else
            EXPECT_FALSE(w.world().prefs().has_key("levels"));
    }
}

TEST_F(MenuFixture, BackFromThePlaySceneOpensTheLevelsOfTheLocationLastPlayedThenTheMainPageNextTime) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/MainPage/Play"));
    ASSERT_TRUE(press(fx, "UI/CountryPage/Country0"));
    // Location 1 is used because 0 is what a missing "Location" key loads as; a choice that was
    // lost would otherwise go unnoticed.
    ASSERT_TRUE(press(fx, "UI/LocationsPage/Location1"));
    ASSERT_TRUE(press(fx, level(0)));
    fx.frames(1);
    ASSERT_EQ(fx.world().scene_name(), "game");
    EXPECT_EQ(prefs().get_int("Location", -99), 1);
    // This button belongs to the play scene, not to the menu. It leaves "levels" at 1 as the
    // request to come back to the levels page.
    ASSERT_TRUE(press(fx, "UI/MenuButton"));
    EXPECT_EQ(prefs().get_int("levels", -99), 1);
    fx.frames(2);
    ASSERT_EQ(fx.world().scene_name(), "menu");
    EXPECT_EQ(page_shown(), 3);
    EXPECT_EQ(menu().playerInfo.Location, 1);
    // The request is used up on arrival, so the start() further down opens the main page again.
    EXPECT_EQ(prefs().get_int("levels", -99), 0);
    // Location 1 has 10 levels: every button shown, level 0 open.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(active_self(fx, level(i))) << i;
    EXPECT_EQ(sprite(fx, level(0) + "/Image"), "star0");
    ASSERT_TRUE(start());
    EXPECT_EQ(page_shown(), 0);
}

TEST_F(MenuFixture, NothingFinishedOpensLevelZeroOnlyAndItStartsTheLevel) {
    ASSERT_TRUE(start());
    // Called directly, without passing through the country and locations pages; the levels page
    // must still end up as the one shown.
    menu().SelectLocation(0);
    EXPECT_EQ(page_shown(), 3);
    // With -1 as the last finished level, the open one is -1 + 1 = 0.
    EXPECT_EQ(sprite(fx, level(0) + "/Image"), "star0");
    EXPECT_TRUE(active_self(fx, level(0) + "/Text"));
    EXPECT_EQ(sprite(fx, level(0)), "unlocked");
    for (int i = 1; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(active_self(fx, level(i)));
        EXPECT_EQ(sprite(fx, level(i) + "/Image"), "lock");
        EXPECT_FALSE(active_self(fx, level(i) + "/Text"));
        EXPECT_EQ(sprite(fx, level(i)), "blocked");
    }
    for (int i = 7; i < 10; ++i) EXPECT_FALSE(active_self(fx, level(i))) << "location 0 has 7 levels: " << i;

    // The blocked button still accepts the press; it is the menu that declines to start the level.
    // Nothing may be stored and the loading screen must stay hidden.
    ASSERT_TRUE(press(fx, level(1)));
    EXPECT_FALSE(fx.world().scene_change_pending());
    EXPECT_FALSE(prefs().has_key(yard_keys::level_current(0)));
    EXPECT_FALSE(active_self(fx, "UI/Loading"));

    ASSERT_TRUE(press(fx, level(0)));
    // The choice is in the store before the frame that changes the scene, so the play scene can
    // read it when it starts.
    EXPECT_EQ(prefs().get_int(yard_keys::level_current(0), -99), 0);
    EXPECT_EQ(prefs().get_int("Location", -99), 0);
    EXPECT_EQ(prefs().get_int("Score", -99), 0);
    EXPECT_TRUE(active_self(fx, "UI/Loading"));
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "Loading level 0 in location 0"));
    fx.frames(1);
    EXPECT_EQ(fx.world().scene_name(), "game");
}

// Location 0 with three levels finished; "lvl0_" v as stored, or missing.
struct StarCase {
    int level;
    // None leaves the star key missing, which shows the same picture as a stored 0 on a finished
    // level.
    std::optional<int> stored;
    const char* image;  // the "Image" child's picture afterwards
    bool text;
    // Sprite of the button itself, as opposed to that of its "Image" child.
    const char* own;
};

TEST_F(MenuFixture, FinishedLevelsShowTheirStoredStars) {
    const StarCase cases[] = {
        {0, std::nullopt, "star0", true, "unlocked"},
        {1, 3, "star3", true, "unlocked"},
        {2, 2, "star2", true, "unlocked"},
        {0, 0, "star0", true, "unlocked"},
        {1, 1, "star1", true, "unlocked"},
        {2, 7, "as laid out", true, "unlocked"},   // not a star count: picture kept
        {0, -1, "as laid out", true, "unlocked"},
        {3, 3, "star0", true, "unlocked"},          // the open level ignores its key
        {4, 3, "lock", false, "blocked"},
        {6, std::nullopt, "lock", false, "blocked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        FixtureWorld w;
        use_profile(w, "yard_menus.json");
        PrefStore& p = w.world().prefs();
        p.set_int("LocationsCount", 5);
        for (int i = 0; i < 5; ++i) p.set_int(yard_keys::level_count(i), level_counts[i]);
        // Last finished level 2 splits location 0's seven levels: 0 to 2 are finished and show
        // stored stars, 3 is open, and 4 to 6 are blocked whatever their key holds.
        p.set_int(yard_keys::level_ended(0), 2);
        if (c.stored) p.set_int(yard_keys::stars(0, c.level), *c.stored);
        ASSERT_TRUE(load_fixture(w, menu_file, "menu", [](nlohmann::json& doc) {
            // Gives the child pictures a marker sprite, so one the menu left alone can be told
            // from one it set. Star counts of 7 and -1 must leave the marker in place.
            for (auto& image : (*find_in(doc["objects"], "LevelsPage"))["children"])
                if (image.contains("children")) image["children"][0]["components"][0]["sprite"] = "as laid out";
        }));
        w.object("Menu").get_component<MenuManager>()->SelectLocation(0);
        const std::string b = "UI/LevelsPage/Level" + std::to_string(c.level);
        EXPECT_EQ(sprite(w, b + "/Image"), c.image);
        EXPECT_EQ(w.object(b + "/Text").active_self(), c.text);
        EXPECT_EQ(sprite(w, b), c.own);
    }
}

TEST_F(MenuFixture, AFinishedLevelCanBePlayedAgainAndOnlyTheOpenOneBeyondIt) {
    prefs().set_int("LocationsCount", 5);
    for (int i = 0; i < 5; ++i) prefs().set_int(yard_keys::level_count(i), level_counts[i]);
    prefs().set_int(yard_keys::level_ended(2), 2);
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/MainPage/Play"));
    ASSERT_TRUE(press(fx, "UI/CountryPage/Country0"));
    ASSERT_TRUE(press(fx, "UI/LocationsPage/Location2"));
    // With 2 finished, 3 is the open level. Level 4 exists but is still blocked, 5 and 9 lie past
    // location 2's five levels, and -1 is below the range.
    for (int refused : {4, 5, 9, -1}) {
        menu().LoadLevel(refused);
        EXPECT_FALSE(fx.world().scene_change_pending()) << refused;
    }
    EXPECT_FALSE(prefs().has_key(yard_keys::level_current(2)));
    // Level 1 lies below the last finished level 2, so this is a replay and must not lower the
    // stored 2.
    ASSERT_TRUE(press(fx, level(1)));
    EXPECT_EQ(prefs().get_int(yard_keys::level_current(2), -99), 1);
    EXPECT_EQ(prefs().get_int("Location", -99), 2);
    EXPECT_EQ(prefs().get_int(yard_keys::level_ended(2), -99), 2) << "starting a level finishes nothing";
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "Loading level 1 in location 2"));
}

// Level buttons' anchored positions with the default layout.
struct LayoutCase {
    int location;
    std::vector<Vec2> at;
};

TEST_F(MenuFixture, LevelButtonsSitInCentredRows) {
    // A row holds up to five buttons, 120 apart and centred on x = 0: five start at -240, and the
    // two left over from seven sit at -60 and 60. Two rows stand at y = 100 and -60, 160 apart
    // around 20; a single row stands at 20 itself.
    const LayoutCase cases[] = {
        {0, {{-240, 100}, {-120, 100}, {0, 100}, {120, 100}, {240, 100}, {-60, -60}, {60, -60}}},
        {1,
         {{-240, 100}, {-120, 100}, {0, 100}, {120, 100}, {240, 100},
          {-240, -60}, {-120, -60}, {0, -60}, {120, -60}, {240, -60}}},
        {4, {{-120, 20}, {0, 20}, {120, 20}}},
    };
    ASSERT_TRUE(start());
    for (const auto& c : cases) {
        SCOPED_TRACE("location " + std::to_string(c.location));
        // The same world is reused, so each choice must lay out again the buttons that the
        // previous location had moved.
        menu().SelectLocation(c.location);
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            const Vec2 got = anchored(fx, level(static_cast<int>(i)));
            EXPECT_FLOAT_EQ(got.x, c.at[i].x) << i;
            EXPECT_FLOAT_EQ(got.y, c.at[i].y) << i;
        }
    }
}

TEST_F(MenuFixture, ACountryShowsItsLocationsInACentredRow) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/MainPage/Play"));
    EXPECT_EQ(page_shown(), 1);
    ASSERT_TRUE(press(fx, "UI/CountryPage/Country1"));
    EXPECT_EQ(page_shown(), 2);
    EXPECT_EQ(menu().playerInfo.Country, 1);
    EXPECT_FALSE(prefs().has_key("Country"));
    // Three locations with a step of 120 span 240, so the row starts at -120.
    const float three[] = {-120, 0, 120};
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(active_self(fx, "UI/LocationsPage/Location" + std::to_string(j)));
        EXPECT_FLOAT_EQ(anchored(fx, "UI/LocationsPage/Location" + std::to_string(j)).x, three[j]);
        EXPECT_FLOAT_EQ(anchored(fx, "UI/LocationsPage/Location" + std::to_string(j)).y, 0);
    }
    // Country 1 has three locations, so the remaining buttons must be hidden.
    EXPECT_FALSE(active_self(fx, "UI/LocationsPage/Location3"));
    EXPECT_FALSE(active_self(fx, "UI/LocationsPage/Location4"));

    ASSERT_TRUE(press(fx, "UI/LocationsPage/Back"));
    EXPECT_EQ(page_shown(), 1);
    // Going from three locations to five checks that the hidden buttons 3 and 4 come back and that
    // the first three move outward.
    ASSERT_TRUE(press(fx, "UI/CountryPage/Country0"));
    const float five[] = {-240, -120, 0, 120, 240};
    for (int j = 0; j < 5; ++j) {
        EXPECT_TRUE(active_self(fx, "UI/LocationsPage/Location" + std::to_string(j)));
        EXPECT_FLOAT_EQ(anchored(fx, "UI/LocationsPage/Location" + std::to_string(j)).x, five[j]);
    }
}

TEST_F(MenuFixture, BackButtonsLeadToThePageBefore) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/MainPage/Play"));
    ASSERT_TRUE(press(fx, "UI/CountryPage/Country0"));
    ASSERT_TRUE(press(fx, "UI/LocationsPage/Location3"));
    EXPECT_EQ(page_shown(), 3);
    EXPECT_EQ(menu().playerInfo.Location, 3);
    ASSERT_TRUE(press(fx, "UI/LevelsPage/Back"));
    EXPECT_EQ(page_shown(), 2);
    ASSERT_TRUE(press(fx, "UI/LocationsPage/Back"));
    EXPECT_EQ(page_shown(), 1);
    ASSERT_TRUE(press(fx, "UI/CountryPage/Back"));
    EXPECT_EQ(page_shown(), 0);
    EXPECT_FALSE(prefs().has_key("Location")) << "a location is stored only when a level starts";
}

TEST_F(MenuFixture, ALocationPastTheRecordIsRefusedWithAWarning) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/MainPage/Play"));
    ASSERT_TRUE(press(fx, "UI/CountryPage/Country0"));
    ASSERT_TRUE(press(fx, "UI/LocationsPage/Location2"));
    ASSERT_TRUE(press(fx, "UI/LevelsPage/Back"));
    // 5 is the first index past the five locations, 9 lies further out and -1 below the range.
    for (int bad : {5, 9, -1}) {
        SCOPED_TRACE(bad);
        // Cleared for each value, so the warning found must come from this call.
        fx.log().clear();
        menu().SelectLocation(bad);
        EXPECT_TRUE(fx.log().contains(LogLevel::warning, "location " + std::to_string(bad)));
        EXPECT_EQ(page_shown(), 2);
        // The record keeps 2, the last accepted choice: a refused location must not replace it.
        EXPECT_EQ(menu().playerInfo.Location, 2);
    }
}

TEST_F(MenuFixture, ALocationWithMoreLevelsThanButtonsIsRefusedWithAWarning) {
    prefs().set_int("LocationsCount", 5);
    for (int i = 0; i < 5; ++i) prefs().set_int(yard_keys::level_count(i), level_counts[i]);
    // Set after the loop, which would otherwise write 5 over it. The page has ten level buttons,
    // so twelve levels cannot be shown.
    prefs().set_int(yard_keys::level_count(2), 12);
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/MainPage/Play"));
    ASSERT_TRUE(press(fx, "UI/CountryPage/Country0"));
    ASSERT_TRUE(press(fx, "UI/LocationsPage/Location2"));
    EXPECT_TRUE(fx.log().contains(LogLevel::warning, "location 2 has 12 levels"));
    EXPECT_EQ(page_shown(), 2);
    // The location is refused before the record changes, so it still holds the 0 it was loaded
    // with.
    EXPECT_EQ(menu().playerInfo.Location, 0);
    // The play scene sending the player back to that location: the main page instead.
    prefs().set_int("Location", 2);
    prefs().set_int("levels", 1);
    fx.log().clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(fx.log().contains(LogLevel::warning, "location 2 has 12 levels"));
    EXPECT_EQ(page_shown(), 0);
    // The request is consumed even though the location was refused, so it does not come up again
    // at the next start.
    EXPECT_EQ(prefs().get_int("levels", -99), 0);
}

TEST_F(MenuFixture, AStoredLocationPastTheRecordOpensTheMainPage) {
    prefs().set_int("LocationsCount", 5);
    // With five locations the valid indexes are 0 to 4, so 7 points past the record's arrays.
    prefs().set_int("Location", 7);
    prefs().set_int("levels", 1);
    ASSERT_TRUE(start());
    EXPECT_TRUE(fx.log().contains(LogLevel::warning, "location 7"));
    EXPECT_EQ(page_shown(), 0);
    // The record may still hold the bad location even though the main page is shown, so LoadLevel
    // has to check it for itself.
    menu().LoadLevel(0);
    EXPECT_FALSE(fx.world().scene_change_pending());
    EXPECT_TRUE(fx.log().contains(LogLevel::warning, "level 0 of location 7 not started"));
}

TEST_F(MenuFixture, AFailedSaveIsLoggedAndTheLevelStillStarts) {
    const test::TempFolder dir_folder("menus-save-fault");
    const std::string dir = dir_folder.str();
    // Swaps in a store on a real folder so that saves can fail and the result can be read back
    // from disk. It has to be in place before start(), where the first run writes its keys.
    fx.world().set_prefs(std::make_unique<PrefStore>(PrefStore::open(dir)));
    ASSERT_TRUE(start());
    // The first run's save must have gone through, so that the unsaved state found later comes
    // from the level choice alone.
    ASSERT_FALSE(prefs().dirty());
    // Set after start() so that the first run's save succeeds. From here on, writing the temporary
    // file fails with a full-disk error, while other steps report no error.
    prefs().set_save_fault_hook([](SaveStep step) { return step == SaveStep::write_temp ? ENOSPC : 0; });
    menu().SelectLocation(1);
    ASSERT_TRUE(press(fx, level(0)));
    // Waits for the outcome of the save, since the error line depends on it.
    prefs().wait_for_saves();
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "level 0 of location 1 starts with its choice unsaved"));
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "Loading level 0 in location 1"));
    fx.frames(1);
    EXPECT_EQ(fx.world().scene_name(), "game");
    // A failed save keeps the new value in memory, where the play scene can still read it. The
    // store stays dirty so that a later save can write it.
    EXPECT_EQ(prefs().get_int("Location", -99), 1);
    EXPECT_TRUE(prefs().dirty());
    // The disk is back: the next save takes the choice with it.
    prefs().set_save_fault_hook({});
    ASSERT_TRUE(prefs().save_now_and_wait().ok);
    // A second store opened on the same folder sees what reached the disk, not the values held in
    // memory by the first.
    const PrefStore reopened = PrefStore::open(dir);
    EXPECT_EQ(reopened.get_int("Location", -99), 1);
    EXPECT_EQ(reopened.get_int(yard_keys::level_current(1), -99), 0);
}

TEST_F(MenuFixture, TheStaticRecordOperationsRoundTripThroughTheStore) {
    ASSERT_TRUE(start());
    // The static operations need just the store, so the record here is a separate copy and the
    // menu's own stays unchanged.
    PlayerData r = MenuManager::LoadPlayerData(prefs());
    r.LevelsCurrent[3] = 2;
    r.LevelsEnded[3] = 1;
    r.Score = 40;
    r.Location = 3;
    // Set to a value other than 0, so that the 0 read back shows the country was left out of the
    // save.
    r.Country = 1;
    bool saved = false;
    MenuManager::SavePlayerData(prefs(), r, [&](const SaveResult& s) { saved = s.ok; });
    // The callback writes to the local variable saved by reference, so it must have run before the
    // flag is read and before this function returns.
    prefs().wait_for_saves();
    ASSERT_TRUE(saved);
    const PlayerData back = MenuManager::LoadPlayerData(prefs());
    EXPECT_EQ(back.LevelsCurrent[3], 2);
    EXPECT_EQ(back.LevelsEnded[3], 1);
    // The 4 comes from the first run's count for location 3; saving the record must carry it
    // through unchanged.
    EXPECT_EQ(back.LevelsCount[3], 4);
    EXPECT_EQ(back.Score, 40);
    EXPECT_EQ(back.Location, 3);
    EXPECT_EQ(back.Country, 0) << "never stored";
    EXPECT_FALSE(prefs().has_key("Country"));
}

TEST(MenuScene, AProgressRecordFieldWithAnUnknownKeyIsRefused) {
    FixtureWorld fx;
    nlohmann::json doc = fixture_scene(menu_file);
    // The record's field is LevelsCount; LevelCounts differs just in where the s stands. Loading
    // must fail and name the full path, rather than drop the value without a word.
    component_of(doc, "Menu", "MenuManager")["playerInfo"] = {{"LevelCounts", {3}}};
    const std::string err = fx.load_error(doc.dump(), "menu");
    EXPECT_NE(err.find("playerInfo.LevelCounts"), std::string::npos) << err;
}

}  // namespace
}  // namespace crane::test
