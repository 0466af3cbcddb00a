#include "yard/main_camera.h"

#include "engine/core/world.h"

namespace crane {

Transform* find_main_camera(World& world) {
    SceneObject* o = world.find_with_tag("MainCamera");
    return o ? &o->transform() : nullptr;
}

}  // namespace crane
