#include "tools/scene_generator/bridge/bridge_scenes.h"

#include <algorithm>
#include <optional>

namespace scenegen::bridge {

// ---------------------------------------------------------------------------------
// The menu, the router and the profiles.

namespace {

json ads_manager() {
    json ads = object("AdsManager");
    ads["survives"] = true;
    json am = component("OrvekAdsManager");
    am["isDebugAds"] = false;
    am["isNeedBanner"] = false;
    am["isUsedAdService"] = true;
    add_component(ads, am);
    // The simulated service takes its settings from the game profile.
    json ad_canvas = canvas("AdCanvas", 100);
    inactive(ad_canvas);
    add_child(ad_canvas, label("FakeMessageText", "Advertisement", 640, 360, 600, 120, 48));
    // The manager listens to its close button itself; a binding here would close twice.
    add_child(ad_canvas, with_caption(button("CloseButton", 1200, 640, 80, 80, {}, "ButtonClose"), "Close", 22));
    add_child(ads, ad_canvas);
    return ads;
}

// A card's picture of bridge b of location l: "Bridge<l + 1><b>", a rendered picture in
// assets/sprites/ (written by crane_cards); where there is none the renderer draws a
// stand-in bridge told apart by the number.
std::string card_picture(int l, int b) { return "Bridge" + std::to_string(10 * (l + 1) + b); }

json bridge_menu(const LevelCounts& counts, const CardPictured& pictured) {
    json menu = object("BridgeMenu");
    json bm = component("BB_menu");
    bm["Stars"] = json::array({"Stars0", "Stars1", "Stars2", "Stars3"});
    bm["Locked"] = "LevelLocked";
    bm["Open"] = "LevelOpen";
    json locs = json::array(), brs = json::array(), lvls = json::array(), costs = json::array();
    for (int l = 0; l < 3; ++l) locs.push_back("MenuCanvas/LocationsPanel/Location" + std::to_string(l));
    for (int b = 0; b < 4; ++b) brs.push_back("MenuCanvas/BridgePanel/Bridge" + std::to_string(b));
    for (int v = 0; v < 10; ++v) lvls.push_back("MenuCanvas/LevelsPanel/Level" + std::to_string(v));
    for (int b = 0; b < 3; ++b) costs.push_back("MenuCanvas/BridgePanel/Cost" + std::to_string(b));
    bm["UI_Locations"] = locs;
    bm["UI_Bridges"] = brs;
    bm["UI_Levels"] = lvls;
    bm["UI_BridgeCost"] = costs;
    bm["MoneyText"] = "MenuCanvas/MoneyText";
    bm["BridgePanel"] = "MenuCanvas/BridgePanel";
    bm["LevelsPanel"] = "MenuCanvas/LevelsPanel";
    bm["LoadingPanel"] = "MenuCanvas/LoadingPanel";
    bm["LoadingAdsPanel"] = "MenuCanvas/LoadingAdsPanel";
    bm["RewardTemplate"] = "bridge_reward";
    bm["NoticeText"] = "MenuCanvas/Notice";
    // The same levels the mission scenes hold, so the menu lists no level they lack.
    for (std::size_t l = 0; l < counts.size(); ++l) bm["LevelCounts" + std::to_string(l)] = counts[l];
    for (std::size_t l = 0; l < counts.size(); ++l) {
        if (!pictured[l]) continue;
        json pictures = json::array();
        const int cards = std::min(static_cast<int>(counts[l].size()), 4);
        for (int b = 0; b < cards; ++b) pictures.push_back(card_picture(static_cast<int>(l), b));
        bm["CardPictures" + std::to_string(l)] = pictures;
    }
    add_component(menu, bm);
    return menu;
}

json menu_call(const char* op, std::optional<json> arg = std::nullopt) {
    return binding("BridgeMenu", "BB_menu", op, std::move(arg));
}

json locations_panel() {
    json locations = object("LocationsPanel");
    const char* loc_names[] = {"Base", "Winter", "Islands"};
    for (int l = 0; l < 3; ++l) {
        // The bridges show once a location is picked, so no card shows a look before
        // the menu has set it; a location picked from a bridge's levels shows its bridges.
        json b = button("Location" + std::to_string(l), -300 + 300 * l, -165, 260, 70,
                        {menu_call("Butt_SelectLocation", l), binding("MenuCanvas", "ObjectSwitch", "ShowOnly", 0)},
                        "ButtonLocation", top);
        json name = label("Name", loc_names[l], 0, 0, 240, 60, 32, centre);
        let_pointer_through(name);
        add_child(b, name);
        add_child(locations, b);
    }
    return locations;
}

const int prices[] = {0, 1500, 4000, 8000};

// The menu switches a card's first two children: open, locked.
json bridge_card(int b) {
    const double x = -240 + 160 * b;
    json btn = button("Bridge" + std::to_string(b), x, 0, 150, 150, {menu_call("Butt_SelectBridge", b)},
                      "BridgeCard", centre);
    // The picture under the title, in the rendered pictures' 7:5.
    add_child(btn, panel("Open", 0, -20, 140, 100, "Bridge" + std::to_string(b), centre));
    // Under the title, so the padlock drawn at its top stays clear of it.
    json locked = panel("Locked", 0, -17, 136, 116, "BridgeLocked", centre);
    inactive(locked);
    tint(locked, 0.62, 0.64, 0.7);
    json state = label("State", "Locked", 0, -3, 120, 24, 20, centre);
    let_pointer_through(state);
    add_child(locked, state);
    json buy = button("Buy", 0, -35, 126, 38, {menu_call("Butt_BuyBridge", b)}, "ButtonBuy", centre);
    json price = label("Price", "Buy " + std::to_string(prices[b]), 0, 0, 120, 34, 22, centre);
    let_pointer_through(price);
    add_child(buy, price);
    add_child(locked, buy);
    add_child(btn, locked);
    json title = label("Label", "Bridge " + std::to_string(b + 1), 0, -25, 140, 36, 26, top);
    let_pointer_through(title);
    add_child(btn, title);
    return btn;
}

// The menu puts the cards 160 apart from the middle of their row.
json bridge_panel() {
    json bridges = object("BridgePanel");
    inactive(bridges);
    add_component(bridges, rect(0, -330, 1280, 170, top));
    for (int b = 0; b < 4; ++b) add_child(bridges, bridge_card(b));
    for (int b = 0; b < 3; ++b) {
        json cost = label("Cost" + std::to_string(b), std::to_string(prices[b + 1]), -80 + 160 * b, -100, 150, 30, 22,
                          centre);
        inactive(cost);
        add_child(bridges, cost);
    }
    return bridges;
}

// Where the menu puts them for ten levels, from the middle of the screen; it moves
// them for fewer. Children in the order the menu switches: playable, stars, locked.
json levels_panel() {
    json levels = object("LevelsPanel");
    inactive(levels);
    for (int v = 0; v < 10; ++v) {
        const double x = (v < 5 ? 2 * v - 4 : 2 * (v - 5) - 4) * 60.0, y = v < 5 ? 50 : -90;
        json btn = button("Level" + std::to_string(v), x, y, 110, 110, {menu_call("Butt_SelectLevel", v)}, "LevelCard",
                          centre);
        json playable = label("Playable", "Level " + std::to_string(v + 1), 0, 12, 104, 50, 22, centre);
        let_pointer_through(playable);
        add_child(btn, playable);
        add_child(btn, panel("Stars", 0, -32, 90, 28, "Stars0", centre));
        json locked = panel("Locked", 0, 0, 104, 104, "LevelLocked", centre);
        inactive(locked);
        tint(locked, 0.62, 0.64, 0.7);
        add_child(locked, caption("Locked", 22));
        add_child(btn, locked);
        add_child(levels, btn);
    }
    add_child(levels, with_caption(button("Back", 100, 120, 120, 80,
                                          {binding("MenuCanvas", "ObjectSwitch", "ShowOnly", 0)}, "ButtonBack"),
                                   "Back", 32));
    return levels;
}

json loading_panel(const std::string& name, const std::string& words, double width, int font_size) {
    json loading = panel(name, 0, 0, 1280, 720, "Loading", centre);
    inactive(loading);
    add_child(loading, label("Text", words, 0, 0, width, 80, font_size, centre));
    return loading;
}

// The coin left of the money, a picture the renderer draws for the sprite "Money".
json money_sign() {
    json sign = panel("MoneySign", -262, -40, 46, 46, "Money", top_right);
    return let_pointer_through(sign);
}

// Top to bottom at 1280x720: the title, the locations, the bridges (or a bridge's
// levels in their place); the money and the reward in the top-right corner.
json menu_canvas() {
    json c = canvas("MenuCanvas");
    add_child(c, backdrop("BackdropBridge"));
    add_child(c, label("Title", "Bridge Builder", 0, -45, 600, 70, 52, top));
    add_child(c, label("MoneyText", "0", -130, -40, 220, 50, 36, top_right));
    add_child(c, money_sign());
    add_child(c, with_caption(button("RewardButton", -130, -95, 220, 50, {menu_call("ButtonReward")}, "ButtonReward",
                                     top_right),
                              "Reward"));
    json test = with_caption(button("TestButton", 100, 40, 160, 50, {menu_call("ForTestPurposes")}, "ButtonTest"),
                             "Test", 24);
    add_component(test, component("DevelopmentOnly"));
    add_child(c, test);
    // The way back from a bridge's levels to the bridges.
    json panels = component("ObjectSwitch");
    panels["targets"] = json::array({"MenuCanvas/BridgePanel", "MenuCanvas/LevelsPanel"});
    add_component(c, panels);
    add_child(c, locations_panel());
    add_child(c, label("Hint", "Pick a location, then a bridge and a level", 0, -222, 800, 30, 22, top));
    add_child(c, bridge_panel());
    add_child(c, levels_panel());
    // Why a press did nothing (a bridge too dear), for a few seconds.
    json notice = label("Notice", "", 0, 60, 900, 50, 28, bottom);
    inactive(notice);
    add_child(c, notice);
    add_child(c, loading_panel("LoadingPanel", "Loading...", 400, 40));
    add_child(c, loading_panel("LoadingAdsPanel", "Loading advertisement...", 600, 36));
    return c;
}

}  // namespace

std::string menu_scene(const LevelCounts& counts, const CardPictured& pictured) {
    json doc = {{"objects", json::array()}};
    auto& objects = doc["objects"];
    objects.push_back(ads_manager());
    objects.push_back(events_object());
    objects.push_back(bridge_menu(counts, pictured));
    objects.push_back(menu_canvas());
    return doc.dump(1) + "\n";
}

std::string reward_template() {
    // Each press of the reward button copies this; the copy asks for the advertisement
    // and pays the menu it finds when the reward is earned. A canvas of its own, since
    // the copy lands at the scene's root: over the menu, under the advertisement.
    json root = canvas("bridge_reward", 20);
    add_component(root, component("BB_RewardRequest"));
    // On a backing of its own: with no advertisement coming, the note stands on the menu's
    // picture alone.
    json backing = panel("NoteBacking", 640, 120, 760, 64, "Loading");
    json note = label("Note", "Watch an advertisement for 500 money", 0, 0, 740, 60, 24, centre);
    let_pointer_through(note);
    add_child(backing, note);
    for (auto& c : backing["components"])
        if (c["type"] == "Image") c["raycast_target"] = false;  // the menu under it stays usable
    add_child(root, backing);
    return root.dump(1) + "\n";
}

std::string router_scene() {
    json doc = {{"objects", json::array()}};
    json r = object("Router");
    add_component(r, component("BB_LevelRouter"));
    doc["objects"].push_back(r);
    return doc.dump(1) + "\n";
}

std::string profile(const std::string& menu_stem, const std::string& base_stem, const std::string& package) {
    json p;
    p["scenes"] = json::array({menu_stem, base_stem, "bridge_winter", "bridge_islands", "BridgeConstructionLevel"});
    p["package"] = package;
    p["company"] = "Crane Studio";
    p["layers"] = {{"0", "Default"}, {"5", "UI"}, {"13", "BuiltPieces"}, {"14", "TargetPlace"}};
    // The simulated service wants a well-formed key; this one opens no account.
    const std::string fake_key = "simulated" + std::string(86 - 9, 'x');
    p["ads"] = {{"sdk_key", fake_key},
                {"sdk_key_note", "Not a real account key: it only lets the simulated service start. Real keys come "
                                 "from the environment variable CRANE_AD_SDK_KEY and are never committed."},
                {"interstitial_unit", "simulated-interstitial"},
                {"rewarded_unit", "simulated-rewarded"},
                {"banner_unit", "simulated-banner"},
                // A mediation service fills an interstitial now and then, not before every level.
                {"simulation",
                 {{"seed", 7}, {"load_latency_frames", 30}, {"display_frames", 120}, {"interstitial_cap_seconds", 90},
                  {"interstitial_cap_from_start", true}}}};
    return p.dump(1) + "\n";
}

}  // namespace scenegen::bridge
