#include "tools/scene_generator/bridge/bridge_files.h"

#include "tools/scene_generator/bridge/bridge_scenes.h"

namespace scenegen {

std::map<std::string, std::string> bridge_files() {
    using namespace bridge;
    std::map<std::string, std::string> files;
    files["games/bridge.json"] = profile("bridge_base", "com.cranestudio.bridge");
    files["scenes/bridge_menu.json"] = menu_scene();
    files["scenes/BridgeConstructionLevel.json"] = router_scene();
    files["templates/bridge_reward.json"] = reward_template();

    const Location base = base_location();
    files["scenes/" + base.stem + ".json"] = mission_scene(base);
    files["templates/bridge_scenery_base.json"] =
        scenery_template("bridge_scenery_base", 7, base.bridge_spacing, "RiverWater", "Grass", -8, 56);

    files["games/bridge-classic.json"] = profile("bridge_classic_base", "com.cranestudio.bridgeclassic");
    const Location classic = classic_location();
    files["scenes/" + classic.stem + ".json"] = mission_scene(classic);

    const Location winter = winter_location();
    files["scenes/" + winter.stem + ".json"] = mission_scene(winter);
    files["templates/bridge_scenery_winter.json"] =
        scenery_template("bridge_scenery_winter", 3, winter.bridge_spacing, "Ice", "Snow", -8, 56);

    files["scenes/bridge_islands.json"] = islands_scene();
    files["templates/bridge_scenery_islands.json"] = islands_scenery();
    return files;
}

}  // namespace scenegen
