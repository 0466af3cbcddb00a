#pragma once
// The crane yard's scene builders, one file each: every function returns a scene object
// or a whole file's text.
#include <string>
#include <vector>

#include "tools/scene_generator/yard/yard_plan.h"

namespace scenegen::yard {

// yard_crane.cpp: the slewing crane with its camera mounts, and the hook it carries.
json crane(const std::vector<Site>& all);
json hook_and_rope();
json rope();
json main_camera();
// The container template: a body on its own ball joint, hung from the middle of its top.
json container_template(const std::string& name, const std::string& texture);
extern const char* const container_looks[row_places];

// yard_cues.cpp: the hook's plumb line and ground ring, the outline on the container it
// would take and the glow on the drop place under its load; the camera mount that
// follows the hook.
json hook_cues();
json hook_follow_view();

// yard_sites.cpp: each site's ground, obstacles and the finished parts of its structure.
json site_scenery(const Site& s);
json structure_part(const Site& s, int level);
// The row of drop places the level set-up moves to each level's part, with the spot
// where new containers are set down.
json drop_places();
json goods_controller();

// yard_game_ui.cpp: the controls, the panels and each level's tutorial.
// The controls canvas and the panels canvas.
std::vector<json> game_ui(const std::vector<Site>& all);
std::string tutorial_path(int location, int level);

// yard_game_scene.cpp / yard_menu.cpp: whole files.
std::string game_scene();
std::string menu_scene();
std::string profile();

}  // namespace scenegen::yard
