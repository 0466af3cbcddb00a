// Panel navigation from scene bindings alone: buttons bound to an ObjectSwitch show and
// hide panels, including the panel the pressed button sits on.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/class_builder.h"
#include "engine/ui/object_switch.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_scene.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;
using test::ui_box;

std::string button(const std::string& name, const std::string& operation, const std::string& argument = "") {
    return R"({"name": ")" + name + R"(", "components": [)" + ui_box(0, 0, 100, 100) +
           R"(, {"type": "Button", "on_click": [{"target": "Nav", "class": "ObjectSwitch", "operation": ")" +
           operation + "\"" + (argument.empty() ? "" : ", \"argument\": " + argument) + "}]}]}";
}

// Three panels; each panel's own buttons lead on, the bar's buttons act on all of them.
std::string menu_scene() {
    return R"({"templates": {
        "Popup": {"name": "Popup", "components": [{"type": "ObjectSwitch", "targets": ["./A", "./B"]}],
                  "children": [{"name": "A"}, {"name": "B", "active": false}]}},
      "objects": [
      {"name": "Events", "components": [{"type": "EventDispatcher"}]},
      {"name": "Nav", "components": [{"type": "ObjectSwitch",
        "targets": ["UI/Locations", "UI/Bridges", "UI/Levels"]}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Locations", "children": [)" +
           button("ToBridges", "ShowOnly", "1") + R"(]},
        {"name": "Bridges", "active": false, "children": [)" +
           button("ToLevels", "ShowOnly", "2") + ", " + button("Back", "ShowOnly", "0") + R"(]},
        {"name": "Levels", "active": false, "children": [)" +
           button("Back", "ShowOnly", "1") + R"(]},
        {"name": "Bar", "children": [)" +
           button("All", "Show") + ", " + button("None", "Hide") + ", " + button("Flip", "Toggle") + ", " +
           button("Wrong", "ShowOnly", "3") + R"(]}]}]})";
}

// Which of Locations, Bridges, Levels are shown, as "LBV" with "-" for hidden.
std::string shown(FixtureWorld& fx) {
    std::string s;
    const std::array<std::pair<const char*, char>, 3> panels = {{{"UI/Locations", 'L'}, {"UI/Bridges", 'B'}, {"UI/Levels", 'V'}}};
    for (const auto& [path, letter] : panels) s += fx.object(path).active_self() ? letter : '-';
    return s;
}

bool press(FixtureWorld& fx, const std::string& path) {
    return static_cast<bool>(fx.world().system<ui::UiSystem>().press_button(path));
}

TEST(ObjectSwitch, ButtonsNavigateBetweenPanels) {
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(menu_scene()));
    fx.frames(1);
    ASSERT_EQ(shown(fx), "L--");

    struct Step {
        const char* button;
        const char* after;
    } steps[] = {
        // A panel's button hides its own panel and shows the next.
        {"UI/Locations/ToBridges", "-B-"},
        {"UI/Bridges/ToLevels", "--V"},
        {"UI/Levels/Back", "-B-"},
        {"UI/Bridges/Back", "L--"},
        {"UI/Bar/All", "LBV"},
        {"UI/Bar/None", "---"},
        {"UI/Bar/Flip", "LBV"},
        {"UI/Bar/None", "---"},
        {"UI/Locations/ToBridges", "---"},  // hidden: not pressable
        {"UI/Bar/All", "LBV"},
        {"UI/Levels/Back", "-B-"},
        // Each flips on its own: the shown one hides, the hidden ones show.
        {"UI/Bar/Flip", "L-V"},
        {"UI/Bar/Flip", "-B-"},
    };
    for (const Step& s : steps) {
        const bool visible = fx.object(s.button).active_in_hierarchy();
        EXPECT_EQ(press(fx, s.button), visible) << s.button;
        EXPECT_EQ(shown(fx), s.after) << "after " << s.button;
        fx.frames(1);
    }
    EXPECT_FALSE(fx.log().contains(LogLevel::warning, "ObjectSwitch"));
}

TEST(ObjectSwitch, ShowOnlyOfNoTargetChangesNothing) {
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(menu_scene()));
    fx.frames(1);
    auto& nav = *fx.object("Nav").get_component<ui::ObjectSwitch>();
    nav.ShowOnly(1);
    ASSERT_EQ(shown(fx), "-B-");

    // Out of the list, from a scene binding or from code.
    EXPECT_TRUE(press(fx, "UI/Bar/Wrong"));
    EXPECT_EQ(shown(fx), "-B-");
    EXPECT_TRUE(fx.log().contains(LogLevel::warning, "ShowOnly(3) outside its 3 targets"));
    nav.ShowOnly(-1);
    EXPECT_EQ(shown(fx), "-B-");
    EXPECT_TRUE(fx.log().contains(LogLevel::warning, "ShowOnly(-1)"));

    // A target that is gone is passed over by the others and refused by ShowOnly.
    fx.world().destroy_now(fx.object("UI/Locations"));
    fx.log().clear();
    nav.ShowOnly(0);
    EXPECT_TRUE(fx.object("UI/Bridges").active_self());
    EXPECT_TRUE(fx.log().contains(LogLevel::warning, "gone"));
    nav.ShowOnly(2);
    EXPECT_FALSE(fx.object("UI/Bridges").active_self());
    EXPECT_TRUE(fx.object("UI/Levels").active_self());
    nav.Toggle();
    nav.Show();
    EXPECT_TRUE(fx.object("UI/Bridges").active_self());
    EXPECT_TRUE(fx.object("UI/Levels").active_self());
    nav.Hide();
    EXPECT_FALSE(fx.object("UI/Bridges").active_self());
}

TEST(ObjectSwitch, NestedTargetsAndCopies) {
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(menu_scene()));
    fx.frames(1);

    // A parent and its child in one list: each flag flips once, whatever the order.
    SceneObject& outer = fx.object("UI/Bridges");
    SceneObject& inner = fx.object("UI/Bridges/Back");
    auto& sw = fx.make("Nested").add_component<ui::ObjectSwitch>();
    sw.targets = {&inner, &outer};
    sw.Toggle();
    EXPECT_TRUE(outer.active_self());
    EXPECT_FALSE(inner.active_self());
    sw.ShowOnly(0);
    EXPECT_FALSE(outer.active_self());
    EXPECT_TRUE(inner.active_self());

    // A copy switches its own children, not the template's.
    const SceneObject& popup = *fx.world().find_template("Popup");
    SceneObject& copy = fx.world().instantiate(popup);
    copy.get_component<ui::ObjectSwitch>()->ShowOnly(1);
    EXPECT_FALSE(copy.find_child("A")->active_self());
    EXPECT_TRUE(copy.find_child("B")->active_self());
    EXPECT_TRUE(popup.find_child("A")->active_self());
    EXPECT_FALSE(popup.find_child("B")->active_self());
}

}  // namespace
}  // namespace crane
