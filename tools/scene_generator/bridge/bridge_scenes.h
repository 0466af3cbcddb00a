#pragma once
// The bridge game's scene builders, one file each: every function returns a scene
// object or a whole file's text.
#include <array>
#include <string>
#include <vector>

#include "tools/scene_generator/bridge/bridge_plan.h"

namespace scenegen::bridge {

// bridge_cranes.cpp: the truck-mounted crane and what every crane carries.
// Viewpoints ride with the crane; the first is where the main camera starts.
void add_views_and_camera(json& crane, const std::array<V3, 4>& view_at, const std::array<V3, 4>& view_turn);
// A crane's hook: a steel block moved by its crane, with the trigger that finds pieces.
json hook_body(const std::string& name, V3 local, V3 turn = {});
json truck_crane(const Location& loc, V3 at);

// bridge_mission_ui.cpp: the mission's buttons and panels, and the on-screen controls.
enum class CraneKind { truck, tower_and_derrick };
json controls_canvas(CraneKind kind);
json mission_ui(const Location& loc, int tutor_count);
json events_object();
json scene_light(bool winter);

// bridge_mission_scene.cpp: a truck-crane location's mission scene and its scenery.
std::string mission_scene(const Location& loc);
// An object that copies the scenery template into the scene when it starts.
json initializer(const std::string& scenery);
std::string scenery_template(const std::string& name, int bridges, double spacing, const std::string& water,
                             const std::string& ground, double x_lo, double x_hi);

// bridge_islands.cpp: the island location, its tower and derrick cranes and its sea.
std::string islands_scene();
std::vector<int> islands_level_counts();
std::string islands_scenery();

// bridge_menu.cpp: the menu, the reward template, the router and the profiles.
// Levels per bridge of each location, as its mission scene holds them.
using LevelCounts = std::array<std::vector<int>, 3>;
// Which locations' cards show pictures of their bridges (rendered from the mission scene
// the menu's game plays there).
using CardPictured = std::array<bool, 3>;
std::string menu_scene(const LevelCounts& counts, const CardPictured& pictured);
std::string reward_template();
std::string router_scene();
std::string profile(const std::string& menu_stem, const std::string& base_stem, const std::string& package);

}  // namespace scenegen::bridge
