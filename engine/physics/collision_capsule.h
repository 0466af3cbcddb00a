#pragma once
// A capsule collider: a cylinder with half-sphere caps. Scene class "CollisionCapsule":
// "radius" (0.5), "height" (2, end to end), "direction" ("x", "y" or "z"; default "y")
// and the collider fields. The scale along the direction stretches the height, the
// larger of the other two the radius.
#include "engine/physics/collider.h"

namespace crane {

class CollisionCapsule : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::capsule; }

    float radius() const { return radius_; }
    void set_radius(float r);
    float height() const { return height_; }
    void set_height(float h);
    Axis direction() const { return direction_; }
    void set_direction(Axis a);

    CapsuleDef def() const;
    void apply(const CapsuleDef& d);

    // Radius and half the straight middle part for a scale.
    void scaled_dimensions(const Vec3& scale, float& radius, float& half_segment) const;

    static void describe(ClassBuilder<CollisionCapsule>& c);

protected:
    std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) const override;
    std::string repair_fields() override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::y;
};

}  // namespace crane
