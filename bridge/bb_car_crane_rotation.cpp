#include "bridge/bb_car_crane_rotation.h"

#include "bridge/bridge_names.h"
#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(BB_CarCraneRotation)

void BB_CarCraneRotation::on_frame() {
    const float dt = static_cast<float>(world().time().delta());
    const InputAxes& axes = world().axes();
    constexpr Vec3 up{0, 1, 0};

    if (Transform* base = BaseOfCrane.get(); refs_.check(*this, base != nullptr, "BaseOfCrane"))
        base->turn_about(up, axes.get(bridge_names::Horizontal2) * 20.0f * dt, Space::world);

    // A negative axis raises the counted angle towards LimitMax; tested before the step.
    const float v = axes.get(bridge_names::Vertical2);
    if ((v < 0 && CurrentPos < LimitMax) || (v > 0 && CurrentPos > LimitMin)) {
        if (Transform* arm = ArmOfCrane.get(); refs_.check(*this, arm != nullptr, "ArmOfCrane"))
            arm->turn_about(up, -v * 20.0f * dt, Space::self);
        CurrentPos += v * -20.0f * dt;
    }
}

void BB_CarCraneRotation::describe(ClassBuilder<BB_CarCraneRotation>& c) {
    c.field("BaseOfCrane", &BB_CarCraneRotation::BaseOfCrane).field("ArmOfCrane", &BB_CarCraneRotation::ArmOfCrane);
    // Its limits and its runtime state: not in scenes, not copied.
    c.state(&BB_CarCraneRotation::LimitMax).state(&BB_CarCraneRotation::LimitMin)
        .state(&BB_CarCraneRotation::CurrentPos);
}

}  // namespace crane
