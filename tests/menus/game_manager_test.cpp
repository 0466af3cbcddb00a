// GameManager and InitScene on a small play scene: in-game, win and lose screens, the
// buttons that leave the scene, and a bootstrap that makes one object from a template.
#include <gtest/gtest.h>

#include <optional>

#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "menus/game_manager.h"
#include "menus/init_scene.h"
#include "tests/menus/menu_scenes.h"

namespace crane::test {
// Drives the play scene's manager through button presses and direct calls, then checks its fields,
// the stored keys, the log and which screen is active. The manager reads its record when the scene
// loads, so a test sets its keys first and calls start() afterwards. Tests that would leave the
// scene, or that need a different stored record per case, build a new world for each case. The
// last test covers the bootstrap object that turns templates into objects.
inline namespace CRANE_UNIT_ID {

struct GameFixture : ::testing::Test {
    FixtureWorld fx;
    void SetUp() override { use_profile(fx, "yard_menus.json"); }
    PrefStore& prefs() { return fx.world().prefs(); }
    // Loads the scene after letting the test edit its JSON through change. Keys the manager must
    // see at start have to be set before this call.
    bool start(const std::function<void(nlohmann::json&)>& change = {}) {
        return load_fixture(fx, "game_manager.json", "game", change);
    }
    // Valid only after start() has succeeded, because the component pointer is dereferenced
    // unchecked.
    GameManager& game() { return *fx.object("Game").get_component<GameManager>(); }
};

TEST_F(GameFixture, StartsPlayingWithNoStarsAndTheStoredRecord) {
    prefs().set_int("LevelCurrent", 4);
    prefs().set_int("Score", 12);
    prefs().set_int("LevelCurrent0", 9);  // the yard's record: not this one's
    ASSERT_TRUE(start([](nlohmann::json& doc) {
        // Values laid out in the scene show what the start overrides: LevelEnded has no stored key
        // and stays 3, while Star goes from 2 back to 0.
        component_of(doc, "Game", "GameManager")["playerInfo"] = {{"LevelEnded", 3}, {"Star", 2}};
        component_of(doc, "Game", "GameManager")["gameState"] = "Pause";
    }));
    EXPECT_EQ(game().gameState, GameState::Play);
    EXPECT_EQ(fx.world().time_scale(), 1);
    EXPECT_EQ(game().playerInfo.LevelCurrent, 4);
    EXPECT_EQ(game().playerInfo.LevelEnded, 3) << "a missing key keeps the field";
    EXPECT_EQ(game().playerInfo.Score, 12);
    EXPECT_EQ(game().playerInfo.Star, 0);
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "Switch game state to Play"));
}

struct StateCase {
    const char* name;
    std::optional<GameState> state;  // none: not found
    // Expected scale after the call. The loop sets 0.5 before each call, so 0.5 here means the
    // call left time alone, as Win and Lose do.
    double time_scale;
};

TEST_F(GameFixture, ChangeStateTakesExactNamesOnly) {
    const StateCase cases[] = {
        {"Pause", GameState::Pause, 0}, {"Play", GameState::Play, 1}, {"Win", GameState::Win, 0.5},
        {"Lose", GameState::Lose, 0.5}, {"play", std::nullopt, 0.5},  {"pause", std::nullopt, 0.5},
        {"win", std::nullopt, 0.5},     {"LOSE", std::nullopt, 0.5},  {"", std::nullopt, 0.5},
    };
    ASSERT_TRUE(start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fx.world().set_time_scale(0.5);
        game().gameState = GameState::Lose;
        // The state before the call must differ from the wanted one, or a call that did nothing
        // would pass. The Lose row therefore starts from Win and the others from Lose.
        if (c.state && *c.state == GameState::Lose) game().gameState = GameState::Win;
        const GameState before = game().gameState;
        fx.log().clear();
        game().ChangeState(c.name);
        // The switch line is logged for unknown names too; the warning is what tells them apart.
        EXPECT_TRUE(fx.log().contains(LogLevel::info, std::string("Switch game state to ") + c.name));
        EXPECT_EQ(fx.log().contains(LogLevel::warning, "STATE NOT FOUND!"), !c.state);
        EXPECT_EQ(game().gameState, c.state ? *c.state : before);
        EXPECT_DOUBLE_EQ(fx.world().time_scale(), c.time_scale);
    }
}

TEST_F(GameFixture, PauseAndResumeButtonsStopAndRestartTime) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/ScreenGame/Pause"));
    EXPECT_EQ(game().gameState, GameState::Pause);
    EXPECT_EQ(fx.world().time_scale(), 0);
    ASSERT_TRUE(press(fx, "UI/ScreenGame/Resume"));
    EXPECT_EQ(fx.world().time_scale(), 1);
}

// Wins one after another on level 3; the stored best and the picture shown after each.
struct WinCase {
    int star;
    int stored;
    const char* shown;
    bool saved_line;
};

TEST_F(GameFixture, AWinKeepsTheBestStarsOfTheLevel) {
    // The rows share one store and depend on their order. The 2 stored by the second row is why 1
    // is not saved in the third, and the 3 left by the fifth is why -4 changes nothing in the
    // last.
    const WinCase wins[] = {
        {0, 0, "star0", true},   // no key yet: 0 is written
        {2, 2, "star2", true},
        {1, 2, "star1", false},  // fewer than stored: kept
        {2, 2, "star2", false},
        {5, 3, "star3", true},   // clamped
        {-4, 3, "star0", false},
    };
    // Level 3 makes the star key "lvl3", which the loop reads back.
    prefs().set_int("LevelCurrent", 3);
    ASSERT_TRUE(start());
    for (const auto& w : wins) {
        SCOPED_TRACE(w.star);
        fx.log().clear();
        game().playerInfo.Star = w.star;
        game().Win();
        // The logged count is the one from before clamping: 5 stars are logged as 5 but stored as
        // 3.
        EXPECT_TRUE(fx.log().contains(LogLevel::info, "Win " + std::to_string(w.star) + " stars"));
        EXPECT_EQ(prefs().get_int("lvl3", -99), w.stored);
        EXPECT_EQ(game().GetLevelStar(), w.stored);
        // This scene's key holds the level alone; the yard menu's form with two numbers must stay
        // unwritten.
        EXPECT_FALSE(prefs().has_key("lvl3_0"));
        EXPECT_EQ(sprite(fx, "UI/ScreenWin/Image"), w.shown);
        EXPECT_EQ(fx.log().contains(LogLevel::info, "saved stars: "), w.saved_line);
        if (w.saved_line) {
            // The number goes out as a line of its own.
            const auto& lines = fx.log().lines();
            // Guards the size() - 2 index below.
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2].text, "saved stars: ");
            EXPECT_EQ(lines.back().text, std::to_string(w.stored));
        }
        // Win() writes the clamped count back into the record, so 5 becomes 3 and -4 becomes 0.
        EXPECT_GE(game().playerInfo.Star, 0);
        EXPECT_LE(game().playerInfo.Star, 3);
    }
}

TEST_F(GameFixture, AWinShowsTheWinScreenAndRaisesTheFinishedLevel) {
    struct Case {
        int current, ended, after;
    };
    // The finished level becomes the larger of the two: 4 over 2 gives 4, while 6 is not lowered
    // to 4.
    for (const Case c : {Case{4, 2, 4}, Case{4, 6, 6}, Case{4, 4, 4}}) {
        SCOPED_TRACE(c.ended);
        FixtureWorld w;
        use_profile(w, "yard_menus.json");
        w.world().prefs().set_int("LevelCurrent", c.current);
        w.world().prefs().set_int("LevelEnded", c.ended);
        ASSERT_TRUE(load_fixture(w, "game_manager.json", "game"));
        auto& g = *w.object("Game").get_component<GameManager>();
        ASSERT_TRUE(press(w, "UI/ScreenGame/Win"));
        EXPECT_EQ(g.playerInfo.LevelEnded, c.after);
        EXPECT_FALSE(w.object("UI/ScreenGame").active_self());
        EXPECT_TRUE(w.object("UI/ScreenWin").active_self());
        EXPECT_EQ(g.gameState, GameState::Play) << "the screens only";
        EXPECT_EQ(w.world().prefs().get_int("LevelEnded"), c.ended) << "stored when the scene is left";
    }
}

TEST_F(GameFixture, StarsStayZeroSoAWinShowsNoneAndKeepsTheStoredBest) {
    prefs().set_int("LevelCurrent", 1);
    prefs().set_int("lvl1", 3);
    ASSERT_TRUE(start());
    // Half a minute's worth of play is not needed: thirty frames show that running the scene does
    // not raise Star by itself.
    fx.frames(30);
    ASSERT_TRUE(press(fx, "UI/ScreenGame/Win"));
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "Win 0 stars"));
    EXPECT_EQ(sprite(fx, "UI/ScreenWin/Image"), "star0");
    EXPECT_EQ(prefs().get_int("lvl1"), 3);
}

TEST_F(GameFixture, ALossShowsTheLoseScreen) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/ScreenGame/Lose"));
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "Lose"));
    EXPECT_FALSE(active_self(fx, "UI/ScreenGame"));
    EXPECT_TRUE(active_self(fx, "UI/ScreenLose"));
    EXPECT_FALSE(active_self(fx, "UI/ScreenWin"));
}

// Each way out: the scene it loads and "param_level" it leaves.
struct ExitCase {
    const char* button;
    const char* scene;
    // None means the button must not write the key at all.
    std::optional<int> param_level;
};

TEST_F(GameFixture, EveryWayOutSavesTheRecordAndRestartsTime) {
    const ExitCase cases[] = {
        {"UI/ScreenGame/Restart", "game", std::nullopt},
        {"UI/ScreenGame/MenuButton", "menu", 1},
        {"UI/ScreenWin/Menu", "menu", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        FixtureWorld w;
        use_profile(w, "yard_menus.json");
        w.world().prefs().set_int("LevelCurrent", 2);
        ASSERT_TRUE(load_fixture(w, "game_manager.json", "game"));
        auto& g = *w.object("Game").get_component<GameManager>();
        g.playerInfo.Score = 70;
        // Win() raises LevelEnded to the current level, 2. The other exits set 2 by hand, so one
        // set of expectations fits each row.
        if (std::string(c.button).find("ScreenWin") != std::string::npos)
            g.Win();
        else
            g.playerInfo.LevelEnded = 2;
        // Time is stopped just before leaving, so the scale of 1 below must come from the exit
        // button. Without that reset the next scene would begin frozen.
        g.ChangeState("Pause");
        ASSERT_TRUE(press(w, c.button));
        EXPECT_EQ(w.world().time_scale(), 1);
        EXPECT_EQ(w.world().prefs().get_int("LevelCurrent", -99), 2);
        EXPECT_EQ(w.world().prefs().get_int("LevelEnded", -99), 2);
        EXPECT_EQ(w.world().prefs().get_int("Score", -99), 70);
        EXPECT_FALSE(w.world().prefs().dirty()) << "saved at once";
        if (c.param_level)
            EXPECT_EQ(w.world().prefs().get_int("param_level", -99), *c.param_level);
        else
            EXPECT_FALSE(w.world().prefs().has_key("param_level"));
        // The scene changes on the next frame. The store is checked before it, which shows that
        // the press itself does the saving.
        w.frames(1);
        EXPECT_EQ(w.world().scene_name(), c.scene);
    }
}

TEST(InitSceneBoot, MakesEachTemplateWhereItStandsAndGoes) {
    FixtureWorld fx;
    use_profile(fx, "yard_menus.json");
    ASSERT_TRUE(load_fixture(fx, "game_manager.json", "game", [](nlohmann::json& doc) {
        doc["templates"]["Second"] = {{"name", "Second"}};
        // Keeper is listed twice to show that one object is made per entry, not per name; hence
        // the two keepers counted below.
        component_of(doc, "Boot", "InitScene")["templates"] = {"Keeper", "Second", "Keeper"};
    }));
    int keepers = 0;
    for (const auto& r : fx.world().roots())
        if (r->name() == "Keeper") {
            ++keepers;
            EXPECT_TRUE(r->active_in_hierarchy());
            EXPECT_EQ(r->transform().position(), Vec3(1, 2, 3));
            EXPECT_EQ(r->get_component<ui::Text>()->text, "made by InitScene");
        }
    EXPECT_EQ(keepers, 2);
    EXPECT_NE(fx.world().find_object("Second"), nullptr);
    EXPECT_EQ(fx.world().find_object("Boot", true), nullptr) << "the bootstrap removes itself";
}

}  // namespace
}  // namespace crane::test
