/*
 * Turns the marker first and looks up the machine afterwards, so it keeps facing along the view
 * even when the machine is absent.
 */
#include "yard/yard_marker.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "yard/main_camera.h"

namespace crane {

void update_marker(SceneObject* marker, const Transform& place, std::string_view machine, bool& warned) {
    if (!marker) return;
    World& world = marker->world();
    if (const Transform* camera = find_main_camera(world)) {
        const Vec3 sight = marker->transform().position() - camera->position();
        // A marker exactly at the camera has no direction to look along, so it keeps its rotation.
        if (glm::dot(sight, sight) > 0) marker->transform().set_rotation(quat_look_rotation(sight));
    }
    const SceneObject* found = world.find_object(machine);
    if (!found) {
        if (!warned) Log::warning("No \"" + std::string(machine) + "\" in the scene for the marker \"" + marker->path() + "\"");
        // The flag belongs to the caller, so each caller's marker warns separately.
        warned = true;
        return;
    }
    marker->set_active(glm::distance(found->transform().position(), place.position()) > marker_distance);
}

}  // namespace crane
