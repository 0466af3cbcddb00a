/*
 * Turns four virtual axes into steps scaled by frame time. A counter bounds the trolley, while
 * world positions bound the hook and the crane. The hook takes its input step first, so that the
 * HookLift probe sees where the load now is; the probe's lift follows, and the height clamp comes
 * last.
 */
#include "bridge/bb_tower_crane_controls.h"

#include "bridge/bridge_names.h"
#include "bridge/crane_hook_lift.h"
#include "bridge/crane_shift.h"
#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(BB_TowerCraneControls)

namespace {
// Hook heights and rail ends of the bridge scenes' layout, in world units.
constexpr float hook_top = 41.0f;
constexpr float hook_bottom = 13.0f;
constexpr float rail_front = 416.0f;
constexpr float rail_back = 385.0f;
constexpr Vec3 world_up{0, 1, 0};
}  // namespace

void BB_TowerCraneControls::on_frame() {
    const float dt = static_cast<float>(world().time().delta());
    const InputAxes& axes = world().axes();
    SceneObject* trolley = HookBase.get();
    SceneObject* tower = TowerBase.get();
    SceneObject* hook = Hook.get();

    // Tested before the step: the counter may pass a bound by one frame's step.
    Vert2 = axes.get(bridge_names::Vertical2);
    // A positive axis moves the trolley along its own negative y and lowers the counter. One
    // counter unit stands for 10 world units of travel, so going from 10.0 down to 9.3 is about 7
    // units.
    if ((Vert2 > 0 && HookBaseLimit > HookBaseLimit_Min) || (Vert2 < 0 && HookBaseLimit < HookBaseLimit_Max)) {
        if (refs_.check(*this, trolley != nullptr, "HookBase"))
            shift_in_world(trolley->transform(), trolley->transform().rotation() * Vec3(0, -Vert2 * 10.0f * dt, 0));
        HookBaseLimit -= Vert2 * dt;
    }

    Hor2 = axes.get(bridge_names::Horizontal2);
    if (refs_.check(*this, tower != nullptr, "TowerBase"))
        tower->transform().turn_about(world_up, Hor2 * 40.0f * dt, Space::world);

    VertHook = axes.get(bridge_names::VerticalHookPosition);
    if (refs_.check(*this, hook != nullptr, "Hook")) {
        Transform& h = hook->transform();
        const float start_y = h.position().y;
        if ((VertHook > 0 && start_y < hook_top) || (VertHook < 0 && start_y > hook_bottom))
            shift_in_world(h, world_up * (VertHook * 10.0f * dt));

        // The upward ray starts at the load's bottom, the downward one at the crane itself, not
        // the hook. Two built pieces at dt 0.02 lift by 2 x 10 x 0.02 = 0.4, which beats a
        // lowering step of 0.2 at axis -1.
        const HookLift::Probe p = lift_.probe(world(), h.position(), Offset, transform().position());
        PlacedPiece = p.target_below;
        shift_in_world(h, world_up * p.rise(10.0f, dt));

        // The lift does not test hook_top, so the height is read again: 40.9 lifted by 0.4 gives
        // 41.3 and is brought back to 41.
        const float y = h.position().y;
        if (y > hook_top) shift_in_world(h, world_up * (hook_top - y));
        if (y < hook_bottom) shift_in_world(h, world_up * (hook_bottom - y));
    }

    Moving = axes.get(bridge_names::Moving);
    const float z = transform().position().z;
    if ((Moving > 0 && z < rail_front) || (Moving < 0 && z > rail_back))
        shift_in_world(transform(), Vec3(0, 0, Moving * 10.0f * dt));
}

void BB_TowerCraneControls::describe(ClassBuilder<BB_TowerCraneControls>& c) {
    // The counter is not measured from the trolley, so a scene that starts the trolley elsewhere
    // must set HookBaseLimit to match.
    c.field("TowerBase", &BB_TowerCraneControls::TowerBase)
        .field("HookBase", &BB_TowerCraneControls::HookBase)
        .field("Hook", &BB_TowerCraneControls::Hook)
        .field("HookBaseLimit", &BB_TowerCraneControls::HookBaseLimit);
    // Its limits and its runtime state: not in scenes, not copied.
    c.state(&BB_TowerCraneControls::HookBaseLimit_Max).state(&BB_TowerCraneControls::HookBaseLimit_Min)
        .state(&BB_TowerCraneControls::Vert2).state(&BB_TowerCraneControls::Hor2)
        .state(&BB_TowerCraneControls::VertHook).state(&BB_TowerCraneControls::Moving)
        .state(&BB_TowerCraneControls::Offset).state(&BB_TowerCraneControls::PlacedPiece);
}

}  // namespace crane
