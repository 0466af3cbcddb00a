/*
 * Keeps a capsule's radius, full height and axis, and builds the matching Bullet capsule. All
 * sizes pass through scaled_dimensions, which converts the end-to-end height to the straight part
 * Bullet expects.
 */
#include "engine/physics/collision_capsule.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_headers.h"

CRANE_ENUM_NAMES(crane::Axis, "x", "y", "z")

namespace crane {

CRANE_CLASS(CollisionCapsule)

void CollisionCapsule::describe(ClassBuilder<CollisionCapsule>& c) {
    describe_base(c);
    c.field("radius", &CollisionCapsule::radius_)
        .field("height", &CollisionCapsule::height_)
        .field("direction", &CollisionCapsule::direction_);
}

void CollisionCapsule::set_radius(float r) {
    radius_ = r;
    shape_changed();
}

void CollisionCapsule::set_height(float h) {
    height_ = h;
    shape_changed();
}

void CollisionCapsule::set_direction(Axis a) {
    direction_ = a;
    shape_changed();
}

CapsuleDef CollisionCapsule::def() const {
    CapsuleDef d;
    static_cast<ColliderDef&>(d) = base_def();
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

void CollisionCapsule::apply(const CapsuleDef& d) {
    apply_base(d);
    radius_ = d.radius;
    height_ = d.height;
    direction_ = d.direction;
    shape_changed();
}

std::string CollisionCapsule::repair_fields() {
    std::string e = repair_base_fields();
    const std::string own = check(def());
    if (!own.empty() && e.empty()) e = own;
    // The negated comparisons catch NaN as well. A height of 0 is allowed, since scaled_dimensions
    // turns it into a sphere.
    if (!(radius_ > 0) || !std::isfinite(radius_)) radius_ = 0.5f;
    if (!(height_ >= 0) || !std::isfinite(height_)) height_ = 2.0f;
    return e;
}

// Uses direction_ as an index into scale, so Axis must count x, y, z from 0. With radius 0.5,
// height 2, direction y and scale (1, 3, 2), the radius is 1 and half_segment is 3 - 1 = 2, which
// is 6 end to end. A height below two radii leaves no straight part.
void CollisionCapsule::scaled_dimensions(const Vec3& scale, float& radius, float& half_segment) const {
    const int along = static_cast<int>(direction_);
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != along) across = std::max(across, scale[i]);
    radius = std::max(radius_ * across, 1e-4f);
    half_segment = std::max(0.0f, height_ * scale[along] * 0.5f - radius);
}

std::unique_ptr<btCollisionShape> CollisionCapsule::make_shape(const Vec3& scale) const {
    float r, half;
    scaled_dimensions(scale, r, half);
    switch (direction_) {
        case Axis::x: return std::make_unique<btCapsuleShapeX>(r, 2 * half);
        case Axis::z: return std::make_unique<btCapsuleShapeZ>(r, 2 * half);
        case Axis::y: break;
    }
    // Bullet's plain capsule lies along y.
    return std::make_unique<btCapsuleShape>(r, 2 * half);
}

}  // namespace crane
