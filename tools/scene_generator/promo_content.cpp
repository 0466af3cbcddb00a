/*
 * Adds the promotion banner to four menu scenes and promotion settings to four game profiles,
 * working on finished JSON text held in a map from path to text. Each named file is parsed into a
 * second map, edited there and written back at the end, so this has to run after the files have
 * been generated. Other entries in the map are left alone.
 */
#include "tools/scene_generator/promo_content.h"

#include <stdexcept>

#include "tools/scene_generator/scene_json.h"

namespace scenegen {

namespace {

// Hidden until a banner has been downloaded; under the menu's own canvas, so the
// loading panels cover it. No list address: a publisher sets one in the profile.
json banner_canvas() {
    json c = object("CrossPromoCanvas");
    json canvas_component = component("Canvas");
    canvas_component["sort_order"] = -1;
    canvas_component["enabled"] = false;
    add_component(c, canvas_component);
    add_component(c, fill_rect());
    json banner = object("Banner");
    add_component(banner, rect(0, 70, 480, 120, {0.5, 0}));
    add_component(banner, component("Image"));
    json tap = component("Button");
    // The tap binding and uiBannerImg below both find the banner by its path from the canvas, so
    // renaming either object means changing both strings.
    tap["on_click"] = json::array({binding("CrossPromoCanvas/Banner", "CrossPromoBanner", "BtnBanner")});
    add_component(banner, tap);
    json promo = component("CrossPromoBanner");
    promo["showOnStart"] = true;
    promo["onceShow"] = true;
    promo["delay"] = 0;
    promo["removeThisApp"] = true;
    promo["bannerServerURL"] = "";
    promo["uiBannerImg"] = "CrossPromoCanvas/Banner";
    add_component(banner, promo);
    add_child(c, banner);
    return c;
}

json promo_settings() {
    return {{"list_url", ""},
            {"publishers",
             json::array({{{"names", json::array({"Crane Studio", "CraneStudio"})},
                           {"link", "https://play.google.com/store/apps/developer?id=Crane+Studio"}}})}};
}

// The reference stays good while more documents are added, because std::map does not move its
// elements. A name already parsed gives back the existing document with its edits.
json& parsed(std::map<std::string, std::string>& files, const std::string& name, std::map<std::string, json>& docs) {
    auto it = files.find(name);
    if (it == files.end()) throw std::runtime_error("cross promotion: no " + name + " to add to");
    return docs.emplace(name, json::parse(it->second)).first->second;
}

}  // namespace

void add_cross_promotion(std::map<std::string, std::string>& files) {
    std::map<std::string, json> docs;
    for (const char* menu : {"scenes/bridge_menu.json", "scenes/bridge_classic_menu.json", "scenes/yard/menu.json",
                             "scenes/yard_classic/menu.json"})
        parsed(files, menu, docs)["objects"].push_back(banner_canvas());
    for (const char* profile : {"games/bridge.json", "games/bridge-classic.json", "games/yard.json", "games/yard-classic.json"})
        parsed(files, profile, docs)["promo"] = promo_settings();
    // Text is replaced only after every edit, so a missing or malformed file throws while the
    // caller's map is still unchanged.
    for (auto& [name, doc] : docs) files[name] = doc.dump(1) + "\n";
}

}  // namespace scenegen
