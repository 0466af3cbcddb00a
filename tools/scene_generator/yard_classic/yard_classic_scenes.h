#pragma once
// The older yard's scene builders. Its play scene is the newer yard's crane, hook and
// first site, with each legacy level's own objects laid over it.
#include <string>

#include "tools/scene_generator/scene_json.h"

namespace scenegen::yard_classic {

inline constexpr int level_count = 10;
inline bool is_dig_level(int n) { return n == 1 || n == 4 || n == 5; }
inline bool is_storm_level(int n) { return n == 7 || n == 8; }

// yard_classic_levels.cpp: the group of level n's own objects (1..10).
json level_objects(int n);
// The storm levels' ship, swayed only while a storm level plays.
json ship();
// The templates InitScene copies into the scene when it is created.
json shared_templates();

// yard_classic_game.cpp / yard_classic_menu.cpp: whole files.
std::string game_scene();
std::string menu_scene();

}  // namespace scenegen::yard_classic
