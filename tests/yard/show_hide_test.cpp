// ShowHide: the two buttons show while some menu panel is open.
#include <gtest/gtest.h>

#include <vector>

#include "tests/harness/fixture_world.h"
#include "yard/show_hide.h"

namespace crane {
// Loads small scenes from JSON text, each with one ShowHide component, and checks its two buttons
// after a frame has run. The table-driven test fixes the panels' flags before loading, so it
// covers how a given set of flags maps to the buttons. The last test keeps one world alive and
// flips panels between frames, so it covers the changes from hidden to shown and back.
inline namespace CRANE_UNIT_ID {

struct ShowHideCase {
    const char* name;
    std::vector<bool> panels;  // active flags of the menu objects
    bool btn1, btn2;           // buttons' flags before
    bool shown;
};
void PrintTo(const ShowHideCase& c, std::ostream* os) { *os << c.name; }

std::string flag(bool b) { return b ? "true" : "false"; }

class ShowHideCases : public ::testing::TestWithParam<ShowHideCase> {};

TEST_P(ShowHideCases, BothButtonsEndShownExactlyWhenAPanelIsActive) {
    const ShowHideCase& c = GetParam();
    std::string panels, menu;
    for (std::size_t i = 0; i < c.panels.size(); ++i) {
        const std::string n = "P" + std::to_string(i);
        // Each entry brings its own leading comma because it follows the fixed "Spare" child, so a
        // case with no panels still leaves valid JSON.
        panels += R"(, {"name": ")" + n + R"(", "active": )" + flag(c.panels[i]) + "}";
        // Nothing precedes the first path, so the comma starts with the second: two panels give
        // "Menus/P0", "Menus/P1".
        menu += (i ? ", \"" : "\"") + std::string("Menus/") + n + "\"";
    }
    test::FixtureWorld fx;
    // The panels sit under an inactive parent: their own flags count.
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Menus", "active": false, "children": [{"name": "Spare"})" + panels + R"(]},
      {"name": "B1", "active": )" + flag(c.btn1) + R"(},
      {"name": "B2", "active": )" + flag(c.btn2) + R"(},
      {"name": "Ui", "components": [{"type": "ShowHide", "menu": [)" + menu + R"(], "btn1": "B1", "btn2": "B2"}]}
    ]})"));
    // One frame has to be enough. Apart from empty_menu_stays_hidden, each case starts with at
    // least one button in the wrong state, so a component that did nothing would fail.
    fx.frames(1);
    EXPECT_EQ(fx.object("B1").active_self(), c.shown);
    EXPECT_EQ(fx.object("B2").active_self(), c.shown);
    EXPECT_EQ(fx.object("Ui").get_component<ShowHide>()->any_menu_open(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Yard, ShowHideCases,
                         ::testing::Values(ShowHideCase{"empty_menu_hides", {}, true, true, false},
                                           ShowHideCase{"empty_menu_stays_hidden", {}, false, false, false},
                                           ShowHideCase{"all_closed", {false, false}, true, false, false},
                                           ShowHideCase{"one_open", {true}, false, false, true},
                                           ShowHideCase{"last_of_three_open", {false, false, true}, false, true, true},
                                           ShowHideCase{"all_open", {true, true}, true, false, true}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ShowHide, FollowsPanelsOpeningAndClosingAndSkipsUnsetButtons) {
    test::FixtureWorld fx;
    // Shop comes after the null entry, so a scan that stopped at the null would miss it. Leaving
    // out btn2 checks the unset button.
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Pause", "active": false}, {"name": "Shop", "active": false},
      {"name": "B1", "active": false},
      {"name": "Ui", "components": [{"type": "ShowHide", "menu": ["Pause", null, "Shop"], "btn1": "B1"}]}
    ]})"));
    SceneObject& b1 = fx.object("B1");
    fx.frames(1);
    EXPECT_FALSE(b1.active_self());
    fx.object("Shop").set_active(true);
    fx.frames(1);
    EXPECT_TRUE(b1.active_self());
    // Pause opens before the frame in which Shop is seen closed, so the button must follow the
    // whole list and not the panel that first showed it.
    fx.object("Pause").set_active(true);
    fx.object("Shop").set_active(false);
    fx.frames(1);
    EXPECT_TRUE(b1.active_self());
    fx.object("Pause").set_active(false);
    fx.frames(1);
    EXPECT_FALSE(b1.active_self());
}

}  // namespace
}  // namespace crane
