#pragma once
// Rays and what they hit.
#include <limits>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace crane {

class Collider;
class SceneObject;

// A length for rays that go on to the edge of the physics world (never further than
// world_ray_limit, which crosses the whole world).
inline constexpr float unlimited_distance = std::numeric_limits<float>::infinity();

struct RayHit {
    float distance = 0;    // from the ray's origin, world units
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};  // of the surface hit, facing the ray
    Handle<Collider> collider;
    Handle<SceneObject> object;  // the collider's own object

    Collider* hit_collider() const;
    SceneObject* hit_object() const;
};

}  // namespace crane
