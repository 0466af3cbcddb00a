/*
 * Keeps a box's edge lengths and builds the Bullet box from them at a given world scale.
 */
#include "engine/physics/collision_box.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"

namespace crane {

CRANE_CLASS(CollisionBox)

void CollisionBox::describe(ClassBuilder<CollisionBox>& c) {
    describe_base(c);
    c.field("size", &CollisionBox::size_);
}

void CollisionBox::set_size(const Vec3& s) {
    size_ = s;
    shape_changed();
}

BoxDef CollisionBox::def() const {
    BoxDef d;
    static_cast<ColliderDef&>(d) = base_def();
    d.size = size_;
    return d;
}

void CollisionBox::apply(const BoxDef& d) {
    apply_base(d);
    size_ = d.size;
    shape_changed();
}

std::string CollisionBox::repair_fields() {
    std::string e = repair_base_fields();
    const std::string own = check(def());
    if (!own.empty() && e.empty()) e = own;
    // One finite test on the sum is enough: the edges are already known to be positive, so
    // infinities cannot cancel.
    if (!(size_.x > 0 && size_.y > 0 && size_.z > 0) || !std::isfinite(size_.x + size_.y + size_.z)) size_ = Vec3(1, 1, 1);
    return e;
}

std::unique_ptr<btCollisionShape> CollisionBox::make_shape(const Vec3& scale) const {
    // Bullet takes half edges. Size (2, 1, 0.02) at scale 1 gives (1, 0.5, 0.01) and a margin of
    // 0.005; a flattened axis stops at 0.0001.
    const Vec3 half = glm::max(size_ * scale * 0.5f, Vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(detail::to_bt(half));
    // Bullet keeps its margin inside the box; thin boxes need a thinner one.
    const float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, smallest * 0.5f));
    return box;
}

}  // namespace crane
