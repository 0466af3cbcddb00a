#include "tools/scene_generator/yard/yard_files.h"

#include "tools/scene_generator/yard/yard_scenes.h"

namespace scenegen {

std::map<std::string, std::string> yard_files() {
    std::map<std::string, std::string> files;
    files["games/yard.json"] = yard::profile();
    // The menu loads its play scene by the name "game"; each game keeps its pair in a
    // folder of its own.
    files["scenes/yard/menu.json"] = yard::menu_scene();
    files["scenes/yard/game.json"] = yard::game_scene();
    return files;
}

}  // namespace scenegen
