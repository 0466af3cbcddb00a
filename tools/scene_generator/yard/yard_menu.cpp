/*
 * Builds the text of the yard's menu scene and of its game profile. In the scene, Menu carries the
 * logic and UI holds the four pages. Buttons reach Menu by name: Play and Back ask its
 * ObjectSwitch for a page by number, while the country, yard and level buttons call its
 * MenuManager with an index from 0. Both components name canvas objects by path, so renaming an
 * object in menu_canvas means changing menu_manager or pages as well.
 */
#include "tools/scene_generator/yard/yard_scenes.h"

namespace scenegen::yard {
namespace {

// The level page is built once and shared by the yards. With fewer buttons than a yard has levels,
// its last levels would have no button; the longest yards now have five.
constexpr int level_buttons = 10;
// The order counts: a position here is the page number used by page and show_page, and the
// switch's targets are listed in the same order.
const char* const pages[] = {"MainPage", "CountryPage", "LocationsPage", "LevelsPage"};

json show_page(int i) { return binding("Menu", "ObjectSwitch", "ShowOnly", i); }
json menu_op(const char* op, int argument) { return binding("Menu", "MenuManager", op, argument); }

// A back_to below 0 leaves out the Back button, as on the main page. Pages other than 0 are made
// inactive, so the menu opens on the main page alone.
json page(int i, const std::string& title, int back_to) {
    json p = object(pages[i]);
    add_component(p, fill_rect());
    if (i) inactive(p);
    json t = label("Title", title, 0, -80, 900, 80, 48, top);
    add_child(p, let_pointer_through(t));
    if (back_to >= 0)
        add_child(p, with_caption(button("Back", 120, 70, 180, 70, {show_page(back_to)}, "ButtonBack"), "Back", 26));
    return p;
}

json menu_manager(const std::vector<Site>& all) {
    json mm = component("MenuManager");
    mm["MainMenu"] = "UI/MainPage";
    mm["CountryMenu"] = "UI/CountryPage";
    mm["LocationsMenu"] = "UI/LocationsPage";
    mm["LevelMenu"] = "UI/LevelsPage";
    mm["blocked"] = "LevelLocked";
    mm["unlocked"] = "LevelOpen";
    mm["star"] = json::array({"Stars0", "Stars1", "Stars2", "Stars3", "Lock"});
    json levels = json::array(), locations = json::array(), counts = json::array();
    for (int v = 0; v < level_buttons; ++v) levels.push_back("UI/LevelsPage/Level" + std::to_string(v));
    // Button paths and level counts follow the order of sites(), so one index serves for both; the
    // counts come to 5, 4, 4, 5, 4.
    for (std::size_t l = 0; l < all.size(); ++l) {
        locations.push_back("UI/LocationsPage/Location" + std::to_string(l));
        counts.push_back(static_cast<int>(all[l].levels.size()));
    }
    mm["lvlButtons"] = levels;
    mm["locationButtons"] = locations;
    mm["textLoading"] = "UI/Loading";
    // The nested braces make a JSON object with the single key LevelsCount, not a list.
    mm["playerInfo"] = {{"LevelsCount", counts}};
    return mm;
}

// The object's name and the argument count from 0 but the number shown counts from 1: v = 3 gives
// Level3, LoadLevel with 3, and a 4 on the button.
json level_button(int v) {
    json b = button("Level" + std::to_string(v), 0, 0, 100, 100, {menu_op("LoadLevel", v)}, "LevelOpen", centre);
    json image = object("Image");
    add_component(image, rect(0, 16, 70, 26, top));
    json img = component("Image");
    img["sprite"] = "Stars0";
    img["raycast_target"] = false;
    add_component(image, img);
    add_child(b, image);
    // The menu hides "Text" on a locked level, where the renderer puts its padlock; the
    // number stays, so a locked level still says which it is.
    json text = label("Text", "Level", 0, 76, 90, 26, 18, {0.5, 0});
    add_child(b, let_pointer_through(text));
    json number = label("Number", std::to_string(v + 1), 0, 33, 90, 50, 34, {0.5, 0});
    add_child(b, let_pointer_through(number));
    return b;
}

json menu_canvas(const std::vector<Site>& all) {
    json ui = canvas("UI");
    add_child(ui, backdrop("BackdropYard"));
    json main_page = page(0, "Crane Yard", -1);
    add_child(main_page, with_caption(button("Play", 0, 0, 260, 100, {show_page(1)}, "ButtonPlay", centre), "Play", 40));
    add_child(ui, main_page);
    json country = page(1, "Which yards will you work?", 0);
    // Both country captions give the number of yards in words, so they must be changed by hand if
    // sites() gets longer or shorter.
    add_child(country, with_caption(button("Country0", -170, 0, 300, 100, {menu_op("SelectCountry", 0)},
                                           "ButtonCountry", centre),
                                    "All five yards", 28));
    add_child(country, with_caption(button("Country1", 170, 0, 300, 100, {menu_op("SelectCountry", 1)},
                                           "ButtonCountry", centre),
                                    "Only the first three", 28));
    add_child(ui, country);
    json locations = page(2, "Choose a yard", 1);
    // With five yards x runs -240, -120, 0, 120, 240; the first is 60 + (0 - 5) * 0.5 * 120.
    for (std::size_t l = 0; l < all.size(); ++l) {
        // Where choosing the first country puts them: centred rows from buttonsX 60, 120 apart.
        const double x = 60 + (2.0 * static_cast<double>(l) - static_cast<double>(all.size())) * 0.5 * 120;
        json b = button("Location" + std::to_string(l), x, 0, 110, 130, {menu_op("SelectLocation", static_cast<int>(l))},
                        "ButtonLocation", centre);
        add_child(b, caption(all[l].name, 18));
        json count = label("Count", std::to_string(all[l].levels.size()) + " levels", 0, -40, 110, 26, 16, {0.5, 0});
        add_child(b, let_pointer_through(count));
        add_child(locations, b);
    }
    add_child(ui, locations);
    json levels = page(3, "Choose a level", 2);
    for (int v = 0; v < level_buttons; ++v) add_child(levels, level_button(v));
    add_child(ui, levels);
    json loading = label("Loading", "Loading...", 0, 0, 400, 80, 40, centre);
    add_child(ui, inactive(loading));
    return ui;
}

}  // namespace

std::string menu_scene() {
    const std::vector<Site> all = sites();
    json menu = object("Menu");
    add_component(menu, menu_manager(all));
    json sw = component("ObjectSwitch");
    json targets = json::array();
    for (const char* p : pages) targets.push_back(std::string("UI/") + p);
    sw["targets"] = targets;
    add_component(menu, sw);
    json events = object("Events");
    add_component(events, component("EventDispatcher"));
    json doc;
    doc["objects"] = json::array({events, menu, menu_canvas(all)});
    return doc.dump(1) + "\n";
}

std::string profile() {
    json p;
    // These paths start from games/, where the profile goes, and have to lead to the keys
    // yard_files() gives the two scenes.
    p["scenes"] = json::array({"../scenes/yard/menu.json", "../scenes/yard/game.json"});
    p["package"] = "com.cranestudio.yard";
    p["company"] = "Crane Studio";
    p["layers"] = {{"0", "Default"}, {"5", "UI"}, {"8", "TerrainForRaycast"}};
    // The keyboard moves the yard's own controls, not the bridge cranes' axes.
    p["keys"] = "yard";
    return p.dump(1) + "\n";
}

}  // namespace scenegen::yard
