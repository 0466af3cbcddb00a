/*
 * Gathers the older yard's profile, menu and play scene into one map of path to text.
 */
#include "tools/scene_generator/yard_classic/yard_classic_files.h"

#include "tools/scene_generator/yard_classic/yard_classic_scenes.h"

namespace scenegen {

namespace {

std::string profile() {
    json p;
    // Relative to games/, so these change together with the scene keys in yard_classic_files().
    p["scenes"] = json::array({"../scenes/yard_classic/menu.json", "../scenes/yard_classic/game.json"});
    p["package"] = "com.cranestudio.yardclassic";
    p["company"] = "Crane Studio";
    p["layers"] = {{"0", "Default"}, {"5", "UI"}, {"8", "TerrainForRaycast"}};
    // The keyboard moves the yard's own controls, not the bridge cranes' axes.
    p["keys"] = "yard";
    return p.dump(1) + "\n";
}

}  // namespace

std::map<std::string, std::string> yard_classic_files() {
    std::map<std::string, std::string> files;
    files["games/yard-classic.json"] = profile();
    files["scenes/yard_classic/menu.json"] = yard_classic::menu_scene();
    // Built from the newer yard's play scene; it throws if an object it alters is gone, and then
    // no map is returned.
    files["scenes/yard_classic/game.json"] = yard_classic::game_scene();
    return files;
}

}  // namespace scenegen
