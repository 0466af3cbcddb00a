#pragma once
// A game profile (assets/games/NAME.json): the scene list by build index, the package
// identifier, the company name and the names of layers 0..31.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/result.h"

namespace crane {

struct SceneEntry {
    std::string name;  // a plain name: the file is scenes/NAME.json under the assets folder
    std::filesystem::path file;
};

struct GameProfile {
    std::string name;
    std::filesystem::path file;
    std::filesystem::path assets_dir;  // holds scenes/ and templates/
    std::vector<SceneEntry> scenes;
    std::string package;
    std::string company;
    std::array<std::string, 32> layers;
    // The whole document, for settings that other subsystems read (ads, promo).
    std::shared_ptr<const nlohmann::json> document;

    int scene_index(std::string_view scene_name) const;
};

struct ProfileResult : Result {
    GameProfile profile;
};

// NAME is looked up as assets/games/NAME.json; a path ending in .json is read as it is.
ProfileResult load_game_profile(std::string_view name_or_path, const std::filesystem::path& assets_dir);

}  // namespace crane
