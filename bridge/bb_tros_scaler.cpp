#include "bridge/bb_tros_scaler.h"

#include "engine/core/scene_object.h"

namespace crane {

CRANE_CLASS(BB_TrosScaler)

void BB_TrosScaler::on_frame() {
    SceneObject* hook = Hook.get();
    if (!refs_.check(*this, hook != nullptr, "Hook")) return;
    // A hook above the anchor gives a negative length: the model flips, as it always has.
    const float d = transform().position().y - hook->transform().position().y;
    transform().set_local_scale(Vec3(1, 1, multiplier * d));
}

void BB_TrosScaler::describe(ClassBuilder<BB_TrosScaler>& c) {
    c.field("Hook", &BB_TrosScaler::Hook).field("multiplier", &BB_TrosScaler::multiplier);
}

}  // namespace crane
