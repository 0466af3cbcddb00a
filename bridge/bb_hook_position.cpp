/*
 * Keeps a hook straight below its source point by a rope length, Distance. Each frame places the
 * hook first, then works out the next length: the axis changes it, the limits clamp it, and built
 * pieces found by the probe shorten it. A target below cancels that shortening.
 */
#include "bridge/bb_hook_position.h"

#include <string>

#include "bridge/bridge_names.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(BB_HookPosition)

void BB_HookPosition::on_start() {
    // A source at height 20 and a hook at 8 give 12; the limits first apply in on_frame.
    if (Transform* source = CopySource.get(); refs_.check(*this, source != nullptr, "CopySource"))
        Distance = source->position().y - transform().position().y;
}

void BB_HookPosition::on_frame() {
    Transform* source = CopySource.get();
    if (!refs_.check(*this, source != nullptr, "CopySource")) return;
    const float dt = static_cast<float>(world().time().delta());

    // Hung at last frame's rope length; this frame's change shows next frame.
    transform().set_position(source->position() - Vec3(0, Distance, 0));

    // A positive axis shortens the rope: full axis for 0.1 s takes off 0.5.
    Distance += world().axes().get(bridge_names::VerticalHookPosition) * -5.0f * dt;
    if (Distance > DistanceLimitMax) Distance = DistanceLimitMax;
    if (Distance < DistanceLimitMin) Distance = DistanceLimitMin;

    // Saved after the axis and clamp, so restoring it undoes only the lift.
    oldDistance = Distance;
    PlacedPiece = false;

    const Vec3 at = transform().position();
    const HookLift::Probe p = lift_.probe(world(), at, Offset, at);
    // Every built piece hit adds its own lift: two at dt 0.02 shorten the rope by 0.8.
    for (const RayHit& hit : lift_.hits_above()) {
        if (!HookLift::on_layer(hit, HookLift::built_piece_layer)) continue;
        Distance -= 20.0f * dt;
        Log::info(std::to_string(p.hits_above) + " " + hit.hit_object()->name());
    }
    PlacedPiece = p.target_below;
    if (PlacedPiece) Distance = oldDistance;
}

void BB_HookPosition::describe(ClassBuilder<BB_HookPosition>& c) {
    c.field("CopySource", &BB_HookPosition::CopySource)
        .field("DistanceLimitMax", &BB_HookPosition::DistanceLimitMax)
        .field("DistanceLimitMin", &BB_HookPosition::DistanceLimitMin);
    // Runtime state: not in scenes, not copied.
    c.state(&BB_HookPosition::Distance).state(&BB_HookPosition::Offset).state(&BB_HookPosition::PlacedPiece)
        .state(&BB_HookPosition::oldDistance);
}

}  // namespace crane
