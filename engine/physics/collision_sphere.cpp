/*
 * Keeps a sphere's radius and builds the Bullet sphere from it. The setter and apply request a
 * rebuild, while repair_fields puts a bad radius back to 0.5.
 */
#include "engine/physics/collision_sphere.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_headers.h"

namespace crane {

CRANE_CLASS(CollisionSphere)

void CollisionSphere::describe(ClassBuilder<CollisionSphere>& c) {
    describe_base(c);
    c.field("radius", &CollisionSphere::radius_);
}

void CollisionSphere::set_radius(float r) {
    radius_ = r;
    shape_changed();
}

SphereDef CollisionSphere::def() const {
    SphereDef d;
    static_cast<ColliderDef&>(d) = base_def();
    d.radius = radius_;
    return d;
}

void CollisionSphere::apply(const SphereDef& d) {
    apply_base(d);
    radius_ = d.radius;
    shape_changed();
}

std::string CollisionSphere::repair_fields() {
    std::string e = repair_base_fields();
    const std::string own = check(def());
    if (!own.empty() && e.empty()) e = own;
    if (!(radius_ > 0) || !std::isfinite(radius_)) radius_ = 0.5f;
    return e;
}

// A sphere cannot be stretched, so radius 0.5 at scale (1, 3, 2) becomes 1.5 all round. The lower
// limit keeps a zero scale from giving an empty shape.
std::unique_ptr<btCollisionShape> CollisionSphere::make_shape(const Vec3& scale) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(radius_ * s, 1e-4f));
}

}  // namespace crane
