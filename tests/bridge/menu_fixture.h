/*
 * Builds the menu scene as JSON text and gives tests short calls to press its buttons and read
 * back what the menu did. menu_scene puts the tree together from menu_button and plain, and the
 * same loops collect the object paths that BB_menu gets as references, so names and paths must
 * change together. A test loads the text into a FixtureWorld first; the helpers at the end look
 * objects up by path and use the component found without a null check, so they need a loaded scene
 * and a path to an object of the right kind.
 */
#pragma once
// A bridge menu scene for the menu tests: four bridge buttons (children Open, Locked),
// three price labels, a buy button per bridge, ten level buttons (children Playable,
// Stars, Locked), the money text and the panels. Every button is bound to its BB_menu
// operation, so tests press buttons as a player would.
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/bb_menu.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/fixture_world.h"

namespace crane::test {

// A negative argument means that the operation takes none: the binding then has no "argument"
// entry at all. Index 0 is a real argument and is written.
inline nlohmann::json menu_button(const std::string& name, const char* operation, int argument,
                                  nlohmann::json children = nlohmann::json::array()) {
    // The target is found by name, so it must stay equal to the name of the object that carries
    // BB_menu in menu_scene.
    nlohmann::json binding = {{"target", "Menu"}, {"class", "BB_menu"}, {"operation", operation}};
    if (argument >= 0) binding["argument"] = argument;
    nlohmann::json button = {{"type", "Button"}, {"on_click", nlohmann::json::array({binding})}};
    // anchored() reads this box, so a button without it could not be used in the layout checks.
    nlohmann::json box = {{"type", "RectBox"}, {"size", {100, 60}}};
    nlohmann::json o = {{"name", name}, {"components", nlohmann::json::array({button, box})}};
    // The order of the children counts: tests take child 0 of a card as its open look, and child 1
    // of a level button as its stars.
    o["children"] = std::move(children);
    return o;
}

inline nlohmann::json plain(const std::string& name, bool active = true) {
    nlohmann::json o = {{"name", name}};
    o["active"] = active;
    return o;
}

// Returned as text so that a test can load it as it is, or parse it, change some objects and dump
// it again.
inline std::string menu_scene() {
    using nlohmann::json;
    json bridges = json::array();
    json bridge_refs = json::array();
    json cost_refs = json::array();
    for (int b = 0; b < 4; ++b) {
        bridges.push_back(menu_button("Bridge" + std::to_string(b), "Butt_SelectBridge", b,
                                      {plain("Open"), plain("Locked")}));
        bridges.push_back(menu_button("Buy" + std::to_string(b), "Butt_BuyBridge", b));
        bridge_refs.push_back("UI/Bridges/Bridge" + std::to_string(b));
    }
    // One price label fewer than there are bridge buttons: the fourth bridge has none, so code
    // that shows prices must cope with the shorter list.
    for (int b = 0; b < 3; ++b) {
        bridges.push_back(plain("Cost" + std::to_string(b)));
        cost_refs.push_back("UI/Bridges/Cost" + std::to_string(b));
    }
    json levels = json::array();
    json level_refs = json::array();
    // Ten buttons are more than the eight levels of the largest menu count, which lets tests check
    // that the surplus ones are hidden.
    for (int v = 0; v < 10; ++v) {
        levels.push_back(menu_button("Level" + std::to_string(v), "Butt_SelectLevel", v,
                                     {plain("Playable"), plain("Stars"), plain("Locked")}));
        level_refs.push_back("UI/Levels/Level" + std::to_string(v));
    }
    json locations = json::array();
    json location_refs = json::array();
    for (int l = 0; l < 3; ++l) {
        locations.push_back(menu_button("Location" + std::to_string(l), "Butt_SelectLocation", l));
        location_refs.push_back("UI/Locations/Location" + std::to_string(l));
    }
    // These paths start at the root object "UI" and must match the tree put together below.
    json menu = {{"type", "BB_menu"},
                 {"Stars", {"star0", "star1", "star2", "star3"}},
                 {"Locked", "lock"},
                 {"Open", "open"},
                 {"UI_Locations", location_refs},
                 {"UI_Bridges", bridge_refs},
                 {"UI_Levels", level_refs},
                 {"UI_BridgeCost", cost_refs},
                 {"MoneyText", "UI/Money"},
                 {"BridgePanel", "UI/Bridges"},
                 {"LevelsPanel", "UI/Levels"},
                 {"LoadingPanel", "UI/Loading"},
                 {"LoadingAdsPanel", "UI/LoadingAds"},
                 {"RewardTemplate", "Reward"}};
    // The explicit object and array calls fix the JSON kind, which nlohmann would otherwise guess
    // from the braces.
    auto typed = [](const char* type) { return json::object({{"type", type}}); };
    auto group = [](const char* name, json children) {
        json o = {{"name", name}};
        o["children"] = std::move(children);
        return o;
    };
    json money = {{"name", "Money"}, {"components", json::array({typed("Text"), typed("RectBox")})}};
    json levels_panel = group("Levels", levels);
    // The level list starts hidden, so a test that finds it active knows that choosing a bridge
    // opened it.
    levels_panel["active"] = false;
    json ui = {{"name", "UI"}, {"components", json::array({typed("Canvas")})}};
    ui["children"] = json::array({money, group("Locations", locations), group("Bridges", bridges), levels_panel,
                                  menu_button("Reward", "ButtonReward", -1), plain("Loading", false),
                                  plain("LoadingAds", false)});
    json scene = json::object();
    // The template shares its name with the button at UI/Reward but is a separate entry, kept
    // outside the object tree.
    scene["templates"] = json::object({{"Reward", json::object({{"name", "Reward"}})}});
    scene["objects"] = json::array({json::object({{"name", "Menu"}, {"components", json::array({menu})}}),
                                    json::object({{"name", "Events"}, {"components", json::array({typed("EventDispatcher")})}}),
                                    ui});
    return scene.dump();
}

inline BB_menu& menu_of(FixtureWorld& fx) { return *fx.object("Menu").get_component<BB_menu>(); }

// True means the button accepted the press, not that the menu acted on it: a locked bridge returns
// true and changes nothing, while a locked level returns false.
inline bool press(FixtureWorld& fx, const std::string& path) {
    const ui::UiResult r = fx.world().system<ui::UiSystem>().press_button(path);
    return r.ok;
}

inline Vec2 anchored(FixtureWorld& fx, const std::string& path) {
    return fx.object(path).get_component<ui::RectBox>()->anchored_position;
}

inline bool interactable(FixtureWorld& fx, const std::string& path) {
    return fx.object(path).get_component<ui::Button>()->interactable;
}

inline std::string money_text(FixtureWorld& fx) { return fx.object("UI/Money").get_component<ui::Text>()->text; }

}  // namespace crane::test
