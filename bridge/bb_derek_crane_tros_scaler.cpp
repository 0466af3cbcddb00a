/*
 * Each frame stretches the model along its local y in proportion to how far the hook is below it.
 */
#include "bridge/bb_derek_crane_tros_scaler.h"

#include "engine/core/scene_object.h"

namespace crane {

CRANE_CLASS(BB_DerekCraneTrosScaler)

void BB_DerekCraneTrosScaler::on_frame() {
    SceneObject* hook = Hook.get();
    if (!refs_.check(*this, hook != nullptr, "Hook")) return;
    // The model's fixed cross-section scale.
    constexpr float section = 7.18f;
    // With the anchor at 20 and the hook at 15, d is 5 and the default multiplier gives a y scale
    // of 50.5.
    const float d = transform().position().y - hook->transform().position().y;
    transform().set_local_scale(Vec3(section, multiplier * d, section));
}

void BB_DerekCraneTrosScaler::describe(ClassBuilder<BB_DerekCraneTrosScaler>& c) {
    c.field("Hook", &BB_DerekCraneTrosScaler::Hook).field("multiplier", &BB_DerekCraneTrosScaler::multiplier);
}

}  // namespace crane
