#pragma once
// One ray cast through the broadphase: each collider whose box the ray crosses gets an
// exact test. Internal to engine/physics.
#include <vector>

#include "engine/physics/bullet_headers.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/ray_hit.h"

namespace crane::detail {

class RayQuery : public btBroadphaseRayCallback {
public:
    // dir: unit. With nearest, only the closest hit is kept and the ray shortens as
    // hits come in.
    RayQuery(const Vec3& origin, const Vec3& dir, float length, LayerMask mask, bool nearest,
             std::vector<RayHit>& out);

    void run(btBroadphaseInterface& broadphase);
    bool process(const btBroadphaseProxy* proxy) override;

private:
    void test(const ColliderSlot& s, const btTransform& pose);
    void add(const ColliderSlot& s, float distance, const Vec3& normal);

    Vec3 origin_;
    Vec3 dir_;
    float length_;
    LayerMask mask_;
    bool nearest_;
    std::vector<RayHit>& out_;
};

}  // namespace crane::detail
