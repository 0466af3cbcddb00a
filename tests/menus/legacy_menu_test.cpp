// The older ten-level menu and its level buttons on a fixture scene: an opening page, ten
// level buttons (children Stars, Locked, Opened), a loading screen.
#include <gtest/gtest.h>

#include "menus/level_button.h"
#include "menus/menu.h"
#include "tests/menus/menu_scenes.h"
#include "yard/level_info.h"

namespace crane::test {
// Covers a menu that keeps its progress in LevelInfo's static fields and writes nothing to the
// preference store. The tests load the scene, press buttons or set passed flags, run a frame, and
// then look at the sprites, overlays and button states. A frame matters in two ways: the level
// buttons pick up changed flags on it, and a requested scene change is carried out on it.
inline namespace CRANE_UNIT_ID {

struct LegacyFixture : ::testing::Test {
    FixtureWorld fx;
    void SetUp() override {
        // Static fields outlive a world, so flags or a level id left by one test would change the
        // next. They are reset before and after each test.
        LevelInfo::reset();
        use_profile(fx, "legacy_menus.json");
    }
    void TearDown() override { LevelInfo::reset(); }
    bool start() { return load_fixture(fx, "legacy/menu.json", "menu"); }
    Menu& menu() { return *fx.object("Menu").get_component<Menu>(); }
    // Level buttons are numbered from 1 here, matching level_id.
    std::string level(int n) { return "UI/LevelSelect/Level" + std::to_string(n); }
};

TEST_F(LegacyFixture, TheFirstVisitOfARunKeepsTheOpeningPageAndLaterOnesOpenTheLevels) {
    // Time is stopped before loading so that the scale of 1 below must come from the menu's start.
    fx.world().set_time_scale(0);
    ASSERT_TRUE(start());
    EXPECT_EQ(fx.world().time_scale(), 1);
    // The flag set by this first load is what makes the second load below open the levels page.
    EXPECT_TRUE(LevelInfo::started);
    EXPECT_TRUE(active_self(fx, "UI/Start"));
    EXPECT_FALSE(active_self(fx, "UI/LevelSelect"));
    ASSERT_TRUE(press(fx, "UI/Start/Play"));
    EXPECT_TRUE(active_self(fx, "UI/LevelSelect"));
    ASSERT_TRUE(press(fx, level(1)));
    // Lets the change to the play scene happen before the menu is loaded again.
    fx.frames(1);
    ASSERT_TRUE(start());
    EXPECT_FALSE(active_self(fx, "UI/Start"));
    EXPECT_TRUE(active_self(fx, "UI/LevelSelect"));
    ASSERT_TRUE(press(fx, "UI/LevelSelect/Back"));
    EXPECT_TRUE(active_self(fx, "UI/Start"));
    EXPECT_FALSE(active_self(fx, "UI/LevelSelect"));
}

TEST_F(LegacyFixture, WithNothingPassedEveryShownLevelLooksUnpassedAndLevelsTwoToFourCannotBePressed) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/Start/Play"));
    fx.frames(1);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(sprite(fx, level(n) + "/Stars"), "stars1");
        EXPECT_FALSE(active_self(fx, level(n) + "/Opened"));
        EXPECT_TRUE(active_self(fx, level(n) + "/Locked"));
    }
    // Levels 9 and 10 keep the look laid out in the scene, since the menu does not update them.
    for (int n : {9, 10}) {
        EXPECT_EQ(sprite(fx, level(n) + "/Stars"), "scene-stars") << n;
        EXPECT_TRUE(active_self(fx, level(n) + "/Opened")) << n;
    }
    // A button that is not interactable refuses the press, so press() returns false.
    for (int n : {2, 3, 4}) {
        EXPECT_FALSE(interactable(fx, level(n))) << n;
        EXPECT_FALSE(press(fx, level(n))) << n;
    }
    for (int n : {1, 5, 6, 7, 8, 9, 10}) EXPECT_TRUE(interactable(fx, level(n))) << n;
    EXPECT_FALSE(fx.world().scene_change_pending());
}

// Passed flags set while the menu runs: the next frame shows them.
TEST_F(LegacyFixture, PassedLevelsShowTheirStarsAndOpenTheNextButton) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/Start/Play"));
    fx.frames(1);
    // A passed level opens the button after it: 1 opens 2, and 3 opens 4. Level 3 itself stays
    // closed in the rows below although it is passed, because level 2 is not.
    LevelInfo::level1Passed = true;
    LevelInfo::level3Passed = true;
    LevelInfo::level8Passed = true;
    LevelInfo::level9Passed = true;
    fx.frames(1);
    struct Row {
        int level;
        bool passed;
        bool interactable;
    };
    for (const Row r : {Row{1, true, true}, Row{2, false, true}, Row{3, true, false}, Row{4, false, true},
                        Row{5, false, true}, Row{8, true, true}}) {
        SCOPED_TRACE(r.level);
        EXPECT_EQ(sprite(fx, level(r.level) + "/Stars"), r.passed ? "stars2" : "stars1");
        EXPECT_EQ(active_self(fx, level(r.level) + "/Locked"), !r.passed);
        EXPECT_EQ(interactable(fx, level(r.level)), r.interactable);
    }
    EXPECT_EQ(sprite(fx, level(9) + "/Stars"), "scene-stars") << "only levels 1 to 8 are shown";
    // A flag cleared again turns the button off again; overlays once hidden stay hidden.
    LevelInfo::level1Passed = false;
    fx.frames(1);
    EXPECT_FALSE(interactable(fx, level(2)));
    EXPECT_EQ(sprite(fx, level(1) + "/Stars"), "stars1");
}

TEST_F(LegacyFixture, EveryLevelOperationStartsItsLevelInThePlayScene) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        // Each level is started once through Level(n) and once through its named operation. A new
        // world and a reset keep the level id of the previous round from satisfying the check.
        for (bool by_number : {false, true}) {
            FixtureWorld w;
            LevelInfo::reset();
            use_profile(w, "legacy_menus.json");
            ASSERT_TRUE(load_fixture(w, "legacy/menu.json", "menu"));
            auto& m = *w.object("Menu").get_component<Menu>();
            if (by_number) {
                m.Level(n);
            } else {
                // Level 1's operation is spelled "Leve1". It is looked up by name, so the spelling
                // must match exactly.
                const std::string op = n == 1 ? "Leve1" : "Level" + std::to_string(n);
                ASSERT_TRUE(ui::UiBinding::to(w.object("Menu"), "Menu", op).invoke("test")) << op;
            }
            EXPECT_EQ(LevelInfo::level_id, n);
            // The loading screen appears at once, while the scene itself changes a frame later.
            EXPECT_TRUE(w.object("UI/Loading").active_self());
            w.frames(1);
            EXPECT_EQ(w.world().scene_index(), 1);
            EXPECT_EQ(w.world().scene_name(), "play");
            EXPECT_EQ(w.world().prefs().size(), 0u) << "this menu stores nothing";
        }
    }
}

TEST_F(LegacyFixture, LevelSevenByNumberAndByItsOwnOperationAreOneThing) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(fx, "UI/Start/Play"));
    ASSERT_TRUE(press(fx, level(7)));
    EXPECT_EQ(LevelInfo::level_id, 7);
    fx.frames(1);
    EXPECT_EQ(fx.world().scene_index(), 1);
}

}  // namespace
}  // namespace crane::test
