#include "yard/telescopic_arm.h"

#include "engine/core/world.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(TelescopicArm)

namespace {
constexpr float dead_zone = 0.1f;
}

void TelescopicArm::on_frame() {
    moving = world().axes().get(yard_names::axes::Moving);
    // The step is per frame, so a paused game would still slide the arm under a held
    // control; stopped time stops it.
    if (world().time_scale() <= 0) return;
    Vec3 p = transform().local_position();
    if ((moving > dead_zone && p.x < max_x) || (moving < -dead_zone && p.x > min_x)) {
        p.x += step * moving;
        transform().set_local_position(p);
    }
}

}  // namespace crane
