/*
 * Each frame takes only the y angle of a look rotation towards the camera, so a camera above or
 * below doesn't tip the label.
 */
#include "yard/world_gui.h"

#include "engine/core/world.h"
#include "yard/main_camera.h"

namespace crane {

CRANE_CLASS(WorldGUI)

void WorldGUI::on_frame() {
    Transform* camera = find_main_camera(world());
    if (!camera) return;
    const Vec3 own = transform().euler_angles();
    const Vec3 facing = euler_from_quat(quat_look_rotation(camera->position() - transform().position()));
    transform().set_euler_angles(Vec3(own.x, facing.y, own.z));
}

}  // namespace crane
