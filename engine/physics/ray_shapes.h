#pragma once
// Exact ray tests against the primitive shapes, in world space. Each gives the distance
// along a unit ray to where it enters the shape, and the surface normal there; a ray
// that starts inside the shape does not hit it. Internal to engine/physics.
#include "engine/core/math.h"

namespace crane::detail {

// An oriented box: centre, turn, half extents.
bool ray_box(const Vec3& origin, const Vec3& dir, float max_distance, const Vec3& center, const Quat& turn,
             const Vec3& half, float& distance, Vec3& normal);
bool ray_sphere(const Vec3& origin, const Vec3& dir, float max_distance, const Vec3& center, float radius,
                float& distance, Vec3& normal);
// The capsule around the segment p0..p1.
bool ray_capsule(const Vec3& origin, const Vec3& dir, float max_distance, const Vec3& p0, const Vec3& p1,
                 float radius, float& distance, Vec3& normal);

}  // namespace crane::detail
