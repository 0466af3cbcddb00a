/*
 * Looks the camera up anew on each call and keeps no pointer between calls.
 */
#include "yard/main_camera.h"

#include "engine/core/world.h"
#include "engine/core/camera.h"

namespace crane {

Transform* find_main_camera(World& world) {
    Camera* camera = Camera::find_main(world);
    return camera ? &camera->transform() : nullptr;
}

}  // namespace crane
