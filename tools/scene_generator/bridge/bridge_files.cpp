/*
 * Collects the text of the bridge games' profiles, menus, mission scenes and templates in one map
 * keyed by path. Two games are described, and they differ in their first location; the winter and
 * islands scenes are made once and serve both menus.
 */
#include "tools/scene_generator/bridge/bridge_files.h"

#include "tools/scene_generator/bridge/bridge_scenes.h"

namespace scenegen {

std::map<std::string, std::string> bridge_files() {
    using namespace bridge;
    std::map<std::string, std::string> files;
    const Location base = base_location(), classic = classic_location(), winter = winter_location();
    const std::vector<int> islands = islands_level_counts();
    // Each game's menu lists the levels of the mission scenes in its own scene list.
    files["games/bridge.json"] = profile("bridge_menu", "bridge_base", "com.cranestudio.bridge");
    // Both lists run in the same location order: base, winter, islands. Reordering one means
    // reordering the other.
    files["scenes/bridge_menu.json"] =
        menu_scene({level_counts(base), level_counts(winter), islands}, {true, true, true});
    files["scenes/BridgeConstructionLevel.json"] = router_scene();
    files["templates/bridge_reward.json"] = reward_template();

    files["scenes/" + base.stem + ".json"] = mission_scene(base);
    files["templates/bridge_scenery_base.json"] =
        scenery_template("bridge_scenery_base", 7, base.bridge_spacing, "RiverWater", "Grass", -8, 56);

    files["games/bridge-classic.json"] =
        profile("bridge_classic_menu", "bridge_classic_base", "com.cranestudio.bridgeclassic");
    // The card pictures show the bridge game's scenes: the older base builds other bridges.
    files["scenes/bridge_classic_menu.json"] =
        menu_scene({level_counts(classic), level_counts(winter), islands}, {false, true, true});
    files["scenes/" + classic.stem + ".json"] = mission_scene(classic);

    files["scenes/" + winter.stem + ".json"] = mission_scene(winter);
    // Spacing comes from the same Location as the mission scene, so a change there reaches both
    // files.
    files["templates/bridge_scenery_winter.json"] =
        scenery_template("bridge_scenery_winter", 3, winter.bridge_spacing, "Ice", "Snow", -8, 56);

    files["scenes/bridge_islands.json"] = islands_scene();
    files["templates/bridge_scenery_islands.json"] = islands_scenery();
    return files;
}

}  // namespace scenegen
