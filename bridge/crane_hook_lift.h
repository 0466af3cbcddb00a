#pragma once
// The rule shared by the three hook movers: a hook (and the piece it carries) must not
// sink into built pieces. An upward ray from the bottom of the load counts the built
// pieces it is inside or under; a downward ray looks for the active target, over which
// the hook may go down into the gap it fills.
//
//   HookLift::Probe p = lift_.probe(world(), hook_position, Offset, down_from);
//   PlacedPiece = p.target_below;
//   shift_in_world(hook, {0, p.rise(10, dt), 0});
//
// Both rays are 100 units long, report triggers (the active target's collider is one)
// and count a collider that holds their start. Each built piece met lifts once, so two
// pieces lift twice as fast.
#include <vector>

#include "engine/core/math.h"
// ray_hit.h reads its collider handle inline, so the collider must be complete first.
#include "engine/physics/collider.h"
#include "engine/physics/ray_hit.h"

namespace crane {

class World;

class HookLift {
public:
    static constexpr int built_piece_layer = 13;
    static constexpr int target_place_layer = 14;
    static constexpr float ray_length = 100.0f;

    struct Probe {
        int hits_above = 0;  // everything the upward ray met, on any layer
        int built_above = 0;  // of those, on the built-piece layer
        bool target_below = false;  // the downward ray met the target-place layer
        // How far to lift this frame at speed units per second for each built piece.
        float rise(float speed, float dt) const { return target_below ? 0.0f : static_cast<float>(built_above) * speed * dt; }
    };

    // hook: the hook's world position; load_height: how far below it the load's bottom
    // is (Offset); down_from: where the downward ray starts.
    Probe probe(World& world, const Vec3& hook, float load_height, const Vec3& down_from);

    // The hit's object sits on the layer (a hit whose object is gone sits on none).
    static bool on_layer(const RayHit& hit, int layer);

    // The upward hits of the last probe, on any layer, in the order the physics gave them.
    const std::vector<RayHit>& hits_above() const { return above_; }

private:
    std::vector<RayHit> above_;
    std::vector<RayHit> below_;
    std::vector<RayHit> scratch_;
};

}  // namespace crane
