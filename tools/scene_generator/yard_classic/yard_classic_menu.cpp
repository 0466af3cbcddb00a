/*
 * Builds the classic yard's menu scene: a start screen, a level choice with a button for each
 * level, and a loading notice, all on one canvas. menu_canvas makes the objects, while
 * menu_behaviour gives the Menu component the paths to them; the two meet only through names, so
 * renaming an object means changing its path too. Buttons call operations on the Menu object by
 * name.
 */
#include <string>

#include "tools/scene_generator/yard_classic/yard_classic_scenes.h"

namespace scenegen::yard_classic {
namespace {

// Spells out where menu_canvas hangs the button that level_button names, such as
// UI/LevelSelect/Level3.
std::string level_path(int n) { return "UI/LevelSelect/Level" + std::to_string(n); }

// The first level's operation keeps its old spelling.
std::string level_operation(int n) { return n == 1 ? "Leve1" : "Level" + std::to_string(n); }

// The menu marks levels 1 to 8 passed or not; 9 and 10 carry no such marks.
constexpr int marked_levels = 8;

// Two rows of five, each button holding its stars, its number and (for the marked
// levels) its passed or not-passed words. Boxes are placed by their middles.
json level_button(int n) {
    // Counting from n - 1 puts levels 1 and 6 in the same column. Level 7 gets column 1, so x is
    // -480 + 240 = -240, and y is -100 in the lower row.
    const double x = -480 + 240.0 * ((n - 1) % 5);
    const double y = n <= 5 ? 100 : -100;
    json b = button("Level" + std::to_string(n), x, y, 150, 130, {binding("Menu", "Menu", level_operation(n))},
                    "LevelOpen", centre);
    json lb = component("levelButton");
    lb["levelID"] = n;
    add_component(b, lb);
    json text = label("Number", std::to_string(n), 0, 62, 150, 60, 40, {0.5, 0});
    // The words lie over the button, so they must let presses through to it.
    add_child(b, let_pointer_through(text));
    json stars = object("Stars");
    add_component(stars, rect(0, -6, 90, 30, top));
    json img = component("Image");
    img["sprite"] = "Stars0";
    img["raycast_target"] = false;
    add_component(stars, img);
    add_child(b, stars);
    // menu_behaviour stops its lists at the same limit; were the two to differ, it would name
    // labels that do not exist.
    if (n > marked_levels) return b;
    // Shares its spot with the "passed" label below, so the two would overprint if both stayed
    // visible.
    json locked = label("Locked", "not passed", 0, 21, 150, 26, 16, {0.5, 0});
    add_child(b, let_pointer_through(locked));
    json opened = label("Opened", "passed", 0, 21, 150, 26, 16, {0.5, 0});
    // Both stand shown: the menu hides the one that does not hold.
    add_child(b, let_pointer_through(opened));
    return b;
}

json menu_behaviour() {
    json m = component("Menu");
    m["start_GUI"] = "UI/Start";
    m["level_select_GUI"] = "UI/LevelSelect";
    m["stars1"] = "Stars0";
    m["stars2"] = "Stars3";
    m["loadScreen"] = "UI/Loading";
    json locked = json::array(), opened = json::array();
    // Levels count from 1 but the two lists from 0: entry 0 is level 1. Stars are set for all
    // levels, under keys such as level10Stars.
    for (int n = 1; n <= level_count; ++n) {
        if (n <= marked_levels) {
            locked.push_back(level_path(n) + "/Locked");
            opened.push_back(level_path(n) + "/Opened");
        }
        m["level" + std::to_string(n) + "Stars"] = level_path(n) + "/Stars";
    }
    m["levelLocked"] = locked;
    m["levelOpened"] = opened;
    return m;
}

// Light words for the dusk sky behind them.
json& light_words(json& o) {
    // Changes the object in place and hands it back, so the call can be nested; components other
    // than Text keep their colours.
    for (auto& c : o["components"])
        if (c["type"] == "Text") c["colour"] = json::array({0.98, 0.96, 0.9, 1.0});
    return o;
}

json menu_canvas() {
    json ui = canvas("UI");
    add_child(ui, backdrop("BackdropDusk"));
    json start = object("Start");
    add_component(start, fill_rect());
    json title = label("Title", "Crane Yard Classic", 0, -90, 900, 80, 48, top);
    add_child(start, let_pointer_through(light_words(title)));
    add_child(start, with_caption(button("Play", 0, 0, 260, 100, {binding("Menu", "Menu", "LevelSelectGUI")},
                                         "ButtonPlay", centre),
                                  "Play", 40));
    add_child(ui, start);
    json select = object("LevelSelect");
    add_component(select, fill_rect());
    json heading = label("Title", "Choose a level", 0, -70, 900, 70, 40, top);
    add_child(select, let_pointer_through(light_words(heading)));
    for (int n = 1; n <= level_count; ++n) add_child(select, level_button(n));
    add_child(select, with_caption(button("Back", 120, 70, 180, 70, {binding("Menu", "Menu", "StartGUI")},
                                          "ButtonBack"),
                                   "Back", 26));
    // Level choice and loading notice begin hidden, so the menu opens on Start.
    add_child(ui, inactive(select));
    json loading = label("Loading", "Loading...", 0, 0, 400, 80, 40, centre);
    add_child(ui, inactive(loading));
    return ui;
}

}  // namespace

// The Menu object's name is the one the button bindings give as their target. The indent and the
// closing newline are part of the returned text, so changing either alters the generated file.
std::string menu_scene() {
    json menu = object("Menu");
    add_component(menu, menu_behaviour());
    json events = object("Events");
    add_component(events, component("EventDispatcher"));
    json doc;
    doc["objects"] = json::array({events, menu, menu_canvas()});
    return doc.dump(1) + "\n";
}

}  // namespace scenegen::yard_classic
