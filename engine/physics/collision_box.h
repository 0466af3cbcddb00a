#pragma once
// A box collider. Scene class "CollisionBox": "size" (edge lengths, default 1, 1, 1)
// and the collider fields.
#include "engine/physics/collider.h"

namespace crane {

class CollisionBox : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::box; }

    const Vec3& size() const { return size_; }
    void set_size(const Vec3& s);

    BoxDef def() const;
    void apply(const BoxDef& d);

    static void describe(ClassBuilder<CollisionBox>& c);

protected:
    std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) const override;
    std::string repair_fields() override;

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace crane
