/*
 * Turns an object's local position, rotation and scale into world values and back by walking up
 * the parent chain on every call; no world value is cached. The setters for world values convert
 * into the parent's frame and end in the local setters, which write the field and then call touch.
 * That call takes a new stamp and, once the transform has an owner, reports it to the world's list
 * of moved transforms.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace crane {
namespace {
uint64_t g_stamp = 0;
}

Transform::Transform() { touch(); }

Transform::~Transform() {
    // A transform still on the moved list must leave it here, because the list holds raw pointers.
    if (moved_slot_ != not_listed) owner_->world().forget_moved(*this);
}

void Transform::touch() {
    // One counter serves all transforms, so the newest change anywhere has the largest stamp. That
    // is what lets change_stamp take a plain maximum along the chain: own 5, parent 9, grandparent
    // 7 gives 9.
    stamp_ = ++g_stamp;
    if (moved_slot_ == not_listed && owner_) owner_->world().note_moved(*this);
}

uint64_t Transform::change_stamp() const {
    uint64_t s = stamp_;
    for (Transform* p = parent(); p; p = p->parent())
        if (p->stamp_ > s) s = p->stamp_;
    return s;
}

SceneObject* Transform::parent_object() const { return owner_ ? owner_->parent() : nullptr; }
Transform* Transform::parent() const {
    SceneObject* p = parent_object();
    return p ? &p->transform() : nullptr;
}

void Transform::set_local_position(const Vec3& p) {
    local_position_ = p;
    touch();
}
void Transform::set_local_rotation(const Quat& q) {
    local_rotation_ = glm::normalize(q);
    touch();
}
void Transform::set_local_scale(const Vec3& s) {
    local_scale_ = s;
    touch();
}

Mat4 Transform::local_matrix() const {
    // Reads right to left for a point: scale first, then rotation, then translation.
    Mat4 m = glm::translate(Mat4(1.0f), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

Mat4 Transform::world_matrix() const {
    Mat4 m = local_matrix();
    for (Transform* p = parent(); p; p = p->parent()) m = p->local_matrix() * m;
    return m;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    if (!p) return local_position_;
    return Vec3(p->world_matrix() * Vec4(local_position_, 1.0f));
}

Quat Transform::rotation() const {
    Quat q = local_rotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->local_rotation_ * q;
    return glm::normalize(q);
}

Vec3 Transform::world_scale() const {
    Vec3 s = local_scale_;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->local_scale_;
    return s;
}

void Transform::set_position(const Vec3& p) {
    Transform* parent_t = parent();
    if (!parent_t) {
        set_local_position(p);
        return;
    }
    // With a parent at (10, 0, 0) scaled by 2, a world position of (14, 0, 0) is stored as (2, 0,
    // 0). A zero scale in the parent chain has no inverse.
    set_local_position(Vec3(glm::inverse(parent_t->world_matrix()) * Vec4(p, 1.0f)));
}

void Transform::set_rotation(const Quat& q) {
    Transform* parent_t = parent();
    if (!parent_t) {
        set_local_rotation(q);
        return;
    }
    set_local_rotation(glm::inverse(parent_t->rotation()) * q);
}

void Transform::set_position_and_rotation(const Vec3& p, const Quat& q) {
    set_position(p);
    set_rotation(q);
}

void Transform::move(const Vec3& offset, Space space) {
    const Vec3 d = space == Space::self ? rotation() * offset : offset;
    // Only the offset goes into the parent's frame: a round trip of the whole position
    // through the inverse matrix drifts far from the origin.
    Transform* p = parent();
    // The 3x3 part leaves out translation, as an offset needs, but keeps scale: under a parent
    // scaled by 2, a world offset of 1 changes the local position by 0.5.
    const Vec3 local_d = p ? glm::inverse(glm::mat3(p->world_matrix())) * d : d;
    set_local_position(local_position_ + local_d);
}

void Transform::turn(const Vec3& euler_degrees, Space space) {
    const Quat r = quat_from_euler(euler_degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::self)
        set_local_rotation(local_rotation_ * r);
    else
        set_rotation(r * rotation());
}

void Transform::turn_about(const Vec3& axis, float degrees, Space space) {
    const Quat r = quat_from_axis_angle(axis, degrees);
    if (space == Space::self)
        set_local_rotation(local_rotation_ * r);
    else
        set_rotation(r * rotation());
}

Vec3 Transform::point_to_world(const Vec3& p) const { return Vec3(world_matrix() * Vec4(p, 1.0f)); }
Vec3 Transform::point_to_local(const Vec3& p) const { return Vec3(glm::inverse(world_matrix()) * Vec4(p, 1.0f)); }
// Rotation only, so the length of the direction is kept whatever the scale.
Vec3 Transform::direction_to_world(const Vec3& d) const { return rotation() * d; }

void Transform::set_parent(Transform* parent_t, bool keep_world_pose) {
    owner_->set_parent(parent_t ? &parent_t->object() : nullptr, keep_world_pose);
}

}  // namespace crane
