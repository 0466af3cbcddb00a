/*
 * Holds the parts of mission set-up that do not depend on the manager's type: placing the crane,
 * showing panels and reporting what a scene or level table lacks. A missing crane, place or target
 * list gives a warning and false, leaving the caller to decide. An unknown mission goes straight
 * back to the menu instead.
 */
#include "bridge/mission_levels.h"

#include <string>

#include "bridge/mission_flow.h"
#include "bridge/mission_pieces.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

bool place_at_spawn(const Handle<SceneObject>& object, const std::vector<Handle<Transform>>& places, int index,
                    std::string_view manager) {
    // The range is tested before the element is read, since a negative index cast to size_t would
    // become a huge one.
    const bool has_place =
        index >= 0 && index < static_cast<int>(places.size()) && places[static_cast<std::size_t>(index)];
    if (!object || !has_place) {
        // When both are missing, the warning names only the crane.
        Log::warning(std::string(manager) + ": " + (object ? "no spawn place " + std::to_string(index) : "no crane") +
                     " in the scene");
        return false;
    }
    const Transform& place = *places[static_cast<std::size_t>(index)];
    object->transform().set_position_and_rotation(place.position(), place.rotation());
    return true;
}

void show_listed(const std::vector<Handle<SceneObject>>& list, int index) {
    // An index of -1, which a level row uses for no tutorial panel, ends here without a warning.
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    if (auto& o = list[static_cast<std::size_t>(index)]) o->set_active(true);
}

void show_greetings(const Handle<SceneObject>& panel, int bridge, int level) {
    if (bridge == 0 && level == 0 && panel) panel->set_active(true);
}

void leave_unknown_mission(World& world, std::string_view manager, int bridge, int level) {
    Log::warning(std::string(manager) + " has no mission for bridge " + std::to_string(bridge) + ", level " +
                 std::to_string(level) + "; back to the menu");
    leave_mission(world, menu_scene_index);
}

bool open_mission_targets(const MissionTargetList& targets, std::string_view manager, int bridge, int level) {
    // False also covers a list whose first entry is unset, so the warning appears for that case
    // too.
    if (open_target_list(targets)) return true;
    Log::warning(std::string(manager) + ": the target list of bridge " + std::to_string(bridge) + ", level " +
                 std::to_string(level) + " is empty");
    return false;
}

}  // namespace crane
