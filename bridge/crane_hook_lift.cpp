#include "bridge/crane_hook_lift.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace crane {

namespace {

constexpr Vec3 world_up{0, 1, 0};

// Every collider the segment from origin along dir (unit) for length meets, also one
// that holds the origin: ray casts skip those, so the segment is also cast back from its
// far end and the two lists are merged. A load whose bottom is inside a built piece
// must count that piece.
void segment_hits(const PhysicsWorld& physics, const Vec3& origin, const Vec3& dir, float length,
                  std::vector<RayHit>& out, std::vector<RayHit>& back) {
    physics.ray_cast_all(origin, dir, length, all_layers, out);
    physics.ray_cast_all(origin + dir * length, -dir, length, all_layers, back);
    for (RayHit& b : back) {
        const bool known = std::any_of(out.begin(), out.end(), [&](const RayHit& h) { return h.collider == b.collider; });
        if (known) continue;
        b.distance = length - b.distance;
        out.push_back(b);
    }
}

}  // namespace

bool HookLift::on_layer(const RayHit& hit, int layer) {
    const SceneObject* o = hit.hit_object();
    return o && o->layer() == layer;
}

HookLift::Probe HookLift::probe(World& world, const Vec3& hook, float load_height, const Vec3& down_from) {
    Probe p;
    above_.clear();
    below_.clear();
    const PhysicsWorld* physics = world.find_system<PhysicsWorld>();
    if (!physics) return p;  // nothing has a collider

    segment_hits(*physics, hook - world_up * load_height, world_up, ray_length, above_, scratch_);
    p.hits_above = static_cast<int>(above_.size());
    p.built_above = static_cast<int>(
        std::count_if(above_.begin(), above_.end(), [](const RayHit& h) { return on_layer(h, built_piece_layer); }));

    segment_hits(*physics, down_from, -world_up, ray_length, below_, scratch_);
    p.target_below =
        std::any_of(below_.begin(), below_.end(), [](const RayHit& h) { return on_layer(h, target_place_layer); });
    return p;
}

}  // namespace crane
