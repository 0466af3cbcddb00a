/*
 * Holds the fields shared by all colliders and ties a collider to the physics world. Enabling
 * registers it and disabling removes it; slot_ is set while it is registered, and changes to the
 * fields are passed on only then. Loaded values are repaired in on_create, before they can reach
 * Bullet.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_headers.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"

namespace crane {

Collider::~Collider() {
    // A collider freed without being switched off first (a world going down).
    if (slot_)
        if (auto* pw = world().find_system<PhysicsWorld>()) pw->remove_collider(*this);
}

void Collider::set_trigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    shape_changed();
}

void Collider::set_center(const Vec3& c) {
    center_ = c;
    shape_changed();
}

void Collider::set_friction(float f) {
    friction_ = f < 0 ? 0 : f;
    shape_changed();
}

void Collider::set_bounciness(float b) {
    bounciness_ = b < 0 ? 0 : b > 1 ? 1 : b;
    shape_changed();
}

// While registered, the slot's body is the answer, even if it is null. Otherwise the search climbs
// from the collider's own object, so the nearest simulated body wins.
PhysicsBody* Collider::attached_body() const {
    if (slot_) return slot_->body ? slot_->body->body : nullptr;
    if (shape() == ColliderShape::terrain) return nullptr;
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<PhysicsBody*>(c.get()); b && b->in_simulation()) return b;
    return nullptr;
}

std::string Collider::to_text() const { return object().name() + " (" + std::string(class_name()) + ")"; }

void Collider::shape_changed() {
    if (slot_) world().system<PhysicsWorld>().collider_changed(*this);
}

// Returns the message of check but repairs every bad base field. The negated comparisons also
// catch NaN. A loaded bounciness of 1.5 falls back to the default, whereas set_bounciness would
// clamp it to 1.
std::string Collider::repair_base_fields() {
    const ColliderDef d = base_def();
    std::string e = check(d);
    if (e.empty()) return e;
    const ColliderDef fallback;
    if (!std::isfinite(center_.x) || !std::isfinite(center_.y) || !std::isfinite(center_.z)) center_ = fallback.center;
    if (!(friction_ >= 0)) friction_ = fallback.friction;
    if (!(bounciness_ >= 0 && bounciness_ <= 1)) bounciness_ = fallback.bounciness;
    return e;
}

void Collider::on_create() {
    const std::string e = repair_fields();
    if (!e.empty())
        Log::error("Object \"" + object().path() + "\": " + std::string(class_name()) + ": " + e +
                   "; the default is used");
}

void Collider::on_enable() { world().system<PhysicsWorld>().add_collider(*this); }

void Collider::on_disable() {
    if (auto* pw = world().find_system<PhysicsWorld>()) pw->remove_collider(*this);
}

// Does not call shape_changed: the derived apply does so once its own fields are set too.
void Collider::apply_base(const ColliderDef& d) {
    center_ = d.center;
    trigger_ = d.trigger;
    friction_ = d.friction;
    bounciness_ = d.bounciness;
}

ColliderDef Collider::base_def() const {
    ColliderDef d;
    d.center = center_;
    d.trigger = trigger_;
    d.friction = friction_;
    d.bounciness = bounciness_;
    return d;
}

}  // namespace crane
