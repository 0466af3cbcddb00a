#include "yard/goods_center_of_mass.h"

#include "engine/core/log.h"

namespace crane {

CRANE_CLASS(GoodsCenterOfMass)

void GoodsCenterOfMass::on_start() {
    if (!target) target = &transform();
    if (!rBody) rBody = object().get_component<PhysicsBody>();
    if (!rBody) {
        Log::warning("GoodsCenterOfMass on \"" + object().path() + "\": no rigid body");
    } else {
        const Vec3 offset = target->local_position() * transform().local_scale();
        // The body keeps its centre in its own unscaled space and scales it itself.
        const Vec3 scale = rBody->transform().world_scale();
        auto unscale = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
        rBody->set_center_of_mass(Vec3(unscale(offset.x, scale.x), unscale(offset.y, scale.y), unscale(offset.z, scale.z)));
    }
    set_enabled(false);
}

}  // namespace crane
