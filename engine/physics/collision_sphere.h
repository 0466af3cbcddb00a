#pragma once
// A sphere collider. Scene class "CollisionSphere": "radius" (0.5) and the collider
// fields. A non-uniform scale takes its largest axis.
#include "engine/physics/collider.h"

namespace crane {

class CollisionSphere : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::sphere; }

    float radius() const { return radius_; }
    void set_radius(float r);

    SphereDef def() const;
    void apply(const SphereDef& d);

    static void describe(ClassBuilder<CollisionSphere>& c);

protected:
    std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) const override;
    std::string repair_fields() override;

private:
    float radius_ = 0.5f;
};

}  // namespace crane
