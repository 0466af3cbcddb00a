/*
 * Carries a mission from target to target, then through the win and out of the scene. The clock is
 * shared state: a win stops it, and both ways out set the time scale back to 1 before they load a
 * scene. The win goes into the prefs first, because the choice of the next mission is made from
 * those same prefs.
 */
#include "bridge/mission_flow.h"

#include <string>

#include "ads/orvek_ads_manager.h"
#include "bridge/progress_keys.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"

namespace crane {

TargetStep retire_active_target(const std::vector<Handle<SceneObject>>& targets, int& current_target) {
    const int count = static_cast<int>(targets.size());
    if (current_target < 0 || current_target >= count) return TargetStep::none_left;
    if (auto& used = targets[static_cast<std::size_t>(current_target)]) used->set_active(false);
    ++current_target;
    // The index is left equal to count here, so a further call returns none_left. With three
    // targets, the call at index 2 gives last_filled and leaves 3. Unset entries still count as
    // steps.
    if (current_target == count) return TargetStep::last_filled;
    if (auto& next = targets[static_cast<std::size_t>(current_target)]) next->set_active(true);
    return TargetStep::next_active;
}

void ask_for_interstitial() {
    if (OrvekAdsManager* ads = OrvekAdsManager::Instance()) ads->ShowInterstitial();
}

void record_mission_win(World& world, int location, int bridge, int level, SceneObject* win_panel) {
    progress_keys::record_win(world.prefs(), location, bridge, level);
    if (win_panel) win_panel->set_active(true);
    world.set_time_scale(0);
}

void go_to_next_mission(World& world, int location, int bridge, int level, int mission_scene, SaveBeforeLoad save) {
    world.set_time_scale(1);
    PrefStore& prefs = world.prefs();
    const auto next = progress_keys::next_after_win(prefs, location, bridge, level);
    if (!next) {
        world.load_scene(menu_scene_index);
        return;
    }
    // load_scene takes only a scene index, so the chosen bridge and level travel in the prefs and
    // must be set before it.
    prefs.set_int(progress_keys::chosen_bridge_key, next->bridge);
    prefs.set_int(progress_keys::chosen_level_key, next->level);
    if (save == SaveBeforeLoad::when_next_level_on_bridge && next->bridge == bridge) {
        // A failed save is only logged; the scene is loaded either way.
        prefs.save_now([](const SaveResult& saved) {
            if (!saved.ok) Log::warning("Progress not saved before the next level: " + saved.error);
        });
    }
    world.load_scene(mission_scene);
}

void leave_mission(World& world, int scene_index) {
    world.set_time_scale(1);
    world.load_scene(scene_index);
}

}  // namespace crane
