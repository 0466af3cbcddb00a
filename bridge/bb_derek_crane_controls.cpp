/*
 * Moves the hook first and then the crane, once a frame, from two axes. The hook takes its axis
 * step, is probed at the new height, rises by what the probe asks and is last held between two
 * heights. Offset comes in from the grab behaviour and feeds the probe; PlacedPiece carries the
 * probe's answer out.
 */
#include "bridge/bb_derek_crane_controls.h"

#include "bridge/bridge_names.h"
#include "bridge/crane_shift.h"
#include "engine/core/mesh_renderer.h"
#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(BB_DerekCraneControls)

namespace {
// Hook heights of the bridge scenes' layout, in world units.
constexpr float hook_top = 24.6f;
constexpr float hook_bottom = 10.0f;
constexpr Vec3 world_up{0, 1, 0};
// The crane travels along x, so its wheels roll about z: 40 degrees for each unit driven.
constexpr Vec3 world_forward{0, 0, 1};
}  // namespace

void BB_DerekCraneControls::on_frame() {
    const float dt = static_cast<float>(world().time().delta());
    const InputAxes& axes = world().axes();

    VertHook = axes.get(bridge_names::VerticalHookPosition);
    // Without a hook this block is skipped and PlacedPiece keeps its last value, but the crane
    // still drives.
    if (SceneObject* hook = Hook.get(); refs_.check(*this, hook != nullptr, "Hook")) {
        Transform& h = hook->transform();
        const float start_y = h.position().y;
        if ((VertHook > 0 && start_y < hook_top) || (VertHook < 0 && start_y > hook_bottom))
            shift_in_world(h, world_up * (VertHook * 10.0f * dt));

        // Probed after the axis step, from the hook's new place; the last argument is the crane's
        // own position.
        const HookLift::Probe p = lift_.probe(world(), h.position(), Offset, transform().position());
        PlacedPiece = p.target_below;
        shift_in_world(h, world_up * p.rise(10.0f, dt));

        const float y = h.position().y;
        // The test above sees only the starting height, so a step can overshoot: from 24.5 at full
        // axis with dt 0.1 the hook reaches 25.5 and is put back by 0.9. This must follow the
        // rise, which has no bound here.
        if (y > hook_top) shift_in_world(h, world_up * (hook_top - y));
        if (y < hook_bottom) shift_in_world(h, world_up * (hook_bottom - y));
    }

    // A positive axis drives towards world -x, that is towards x_limit_Min.
    Moving = axes.get(bridge_names::Moving);
    const float x = transform().position().x;
    // Each direction tests only its own limit, so a crane left outside by moved limits can still
    // drive back in.
    if ((Moving > 0 && x > x_limit_Min) || (Moving < 0 && x < x_limit_Max))
        shift_in_world(transform(), Vec3(-Moving * dt, 0, 0));

    // Wheels and tracks follow the axis even when a limit holds the crane: the driver
    // sees the crane straining against its end stop.
    for (const auto& w : Wheels)
        if (SceneObject* wheel = w.get(); refs_.check(*this, wheel != nullptr, "an entry of Wheels"))
            wheel->transform().turn_about(world_forward, Moving * 40.0f * dt, Space::world);

    const Vec2 scroll(0, Moving * dt);
    for (std::size_t j = 0; j < TracksRight.size(); ++j) {
        SceneObject* right = TracksRight[j].get();
        // TracksRight sets the count; a missing left partner becomes null, and the pair is
        // reported and skipped.
        SceneObject* left = j < TracksLeft.size() ? TracksLeft[j].get() : nullptr;
        MeshRenderer* rr = right ? right->get_component<MeshRenderer>() : nullptr;
        MeshRenderer* lr = left ? left->get_component<MeshRenderer>() : nullptr;
        if (!refs_.check(*this, rr && lr, "a track pair (TracksRight and TracksLeft, each with a MeshRenderer)"))
            continue;
        rr->texture_offset -= scroll;
        lr->texture_offset += scroll;
    }
}

void BB_DerekCraneControls::describe(ClassBuilder<BB_DerekCraneControls>& c) {
    c.field("Wheels", &BB_DerekCraneControls::Wheels)
        .field("TracksRight", &BB_DerekCraneControls::TracksRight)
        .field("TracksLeft", &BB_DerekCraneControls::TracksLeft)
        .field("Hook", &BB_DerekCraneControls::Hook)
        .field("x_limit_Max", &BB_DerekCraneControls::x_limit_Max)
        .field("x_limit_Min", &BB_DerekCraneControls::x_limit_Min);
    // Runtime state: not in scenes, not copied.
    c.state(&BB_DerekCraneControls::Moving).state(&BB_DerekCraneControls::VertHook)
        .state(&BB_DerekCraneControls::Offset).state(&BB_DerekCraneControls::PlacedPiece);
}

}  // namespace crane
