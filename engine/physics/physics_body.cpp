/*
 * Keeps a body's settings in plain fields and passes changes on to Bullet while the body has a
 * slot in the simulation. Setters for mass, drag, gravity, freezing and the like store the value
 * and let PhysicsWorld set the Bullet body up again from the fields; velocities, forces and
 * wake-ups reach a dynamic Bullet body directly. Enabling asks PhysicsWorld for the slot, and
 * disabling gives it back. Without a slot the fields are the whole state, and they are what the
 * next entry starts from.
 */
#include "engine/physics/physics_body.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"

namespace crane {

CRANE_CLASS(PhysicsBody)

using detail::to_bt;
using detail::to_vec;

void PhysicsBody::describe(ClassBuilder<PhysicsBody>& c) {
    c.field("mass", &PhysicsBody::mass_)
        .field("kinematic", &PhysicsBody::kinematic_)
        .field("use_gravity", &PhysicsBody::use_gravity_)
        .field("center_of_mass", &PhysicsBody::center_of_mass_)
        .field("velocity", &PhysicsBody::velocity_)
        .field("angular_velocity", &PhysicsBody::angular_velocity_)
        .field("freeze_position", &PhysicsBody::freeze_position_)
        .field("freeze_rotation", &PhysicsBody::freeze_rotation_)
        .field("drag", &PhysicsBody::drag_)
        .field("angular_drag", &PhysicsBody::angular_drag_);
}

namespace {

void changed(PhysicsBody& b) {
    if (b.in_simulation()) b.world().system<PhysicsWorld>().body_changed(b);
}

}  // namespace

void PhysicsBody::set_mass(float kg) {
    // Written as a negated comparison so that NaN is refused too; infinity passes that test and is
    // caught by the second.
    if (!(kg > 0) || !std::isfinite(kg)) {
        Log::error("Object \"" + object().path() + "\": PhysicsBody: mass must be positive; kept " +
                   std::to_string(mass_));
        return;
    }
    mass_ = kg;
    changed(*this);
}

void PhysicsBody::set_kinematic(bool on) {
    // Leaving early matters: changed() would set the body up again and wake it for nothing.
    if (kinematic_ == on) return;
    kinematic_ = on;
    changed(*this);
}

void PhysicsBody::set_use_gravity(bool on) {
    if (use_gravity_ == on) return;
    use_gravity_ = on;
    changed(*this);
}

void PhysicsBody::set_center_of_mass(const Vec3& local) {
    center_of_mass_ = local;
    changed(*this);
}

Vec3 PhysicsBody::velocity() const {
    // Three sources: the field outside the simulation, Bullet's live value for a dynamic body, and
    // the speed measured from the transform for a kinematic one.
    if (!slot_) return velocity_;
    if (slot_->dynamic) return to_vec(slot_->rb->getLinearVelocity());
    return world().system<PhysicsWorld>().body_velocity(*slot_);
}

void PhysicsBody::set_velocity(const Vec3& v) {
    // Stored even when Bullet does not take it, because add_body reads the field when a dynamic
    // body enters.
    velocity_ = v;
    if (slot_ && slot_->dynamic) {
        slot_->rb->setLinearVelocity(to_bt(v));
        slot_->rb->activate(true);
    }
}

Vec3 PhysicsBody::angular_velocity() const {
    // Bullet counts in radians per second, so pi there reads as 180 here. A kinematic body in the
    // simulation reports zero.
    if (slot_ && slot_->dynamic) return glm::degrees(to_vec(slot_->rb->getAngularVelocity()));
    return slot_ ? Vec3(0, 0, 0) : angular_velocity_;
}

void PhysicsBody::set_angular_velocity(const Vec3& w) {
    angular_velocity_ = w;
    if (slot_ && slot_->dynamic) {
        slot_->rb->setAngularVelocity(to_bt(glm::radians(w)));
        slot_->rb->activate(true);
    }
}

void PhysicsBody::set_freeze_position(const std::array<bool, 3>& axes) {
    freeze_position_ = axes;
    changed(*this);
}

void PhysicsBody::set_freeze_rotation(const std::array<bool, 3>& axes) {
    freeze_rotation_ = axes;
    changed(*this);
}

void PhysicsBody::set_drag(float d) {
    // Negative values and NaN both fail d > 0 and become 0.
    drag_ = d > 0 ? d : 0;
    changed(*this);
}

void PhysicsBody::set_angular_drag(float d) {
    angular_drag_ = d > 0 ? d : 0;
    changed(*this);
}

void PhysicsBody::add_force(const Vec3& force) {
    // Outside the simulation, or on a kinematic body, the force is dropped and not kept for later.
    if (!slot_ || !slot_->dynamic) return;
    slot_->rb->applyCentralForce(to_bt(force));
    slot_->rb->activate(true);
}

void PhysicsBody::add_impulse(const Vec3& impulse) {
    if (!slot_ || !slot_->dynamic) return;
    slot_->rb->applyCentralImpulse(to_bt(impulse));
    slot_->rb->activate(true);
}

bool PhysicsBody::is_dynamic() const { return slot_ && slot_->dynamic; }

bool PhysicsBody::is_sleeping() const { return slot_ && slot_->dynamic && !slot_->rb->isActive(); }

void PhysicsBody::wake_up() {
    if (slot_ && slot_->dynamic) slot_->rb->activate(true);
}

BodyDef PhysicsBody::def() const {
    BodyDef d;
    d.mass = mass_;
    d.kinematic = kinematic_;
    d.use_gravity = use_gravity_;
    d.center_of_mass = center_of_mass_;
    // Read through the getters, since the velocity fields go stale while Bullet moves the body.
    d.velocity = velocity();
    d.angular_velocity = angular_velocity();
    d.freeze_position = freeze_position_;
    d.freeze_rotation = freeze_rotation_;
    d.drag = drag_;
    d.angular_drag = angular_drag_;
    return d;
}

void PhysicsBody::apply(const BodyDef& d) {
    mass_ = d.mass;
    kinematic_ = d.kinematic;
    use_gravity_ = d.use_gravity;
    center_of_mass_ = d.center_of_mass;
    freeze_position_ = d.freeze_position;
    freeze_rotation_ = d.freeze_rotation;
    drag_ = d.drag;
    angular_drag_ = d.angular_drag;
    // Must come before the velocities: a body that turns from kinematic to dynamic accepts them
    // only once it has been configured as dynamic.
    changed(*this);
    set_velocity(d.velocity);
    set_angular_velocity(d.angular_velocity);
}

void PhysicsBody::on_create() {
    // check() names just the first problem, but each bad field below is replaced on its own: mass
    // -2 with drag 1 becomes mass 1 with drag 1.
    const std::string e = check(def());
    if (e.empty()) return;
    Log::error("Object \"" + object().path() + "\": PhysicsBody: " + e + "; the default is used");
    const BodyDef fallback;
    if (!(mass_ > 0) || !std::isfinite(mass_)) mass_ = fallback.mass;
    auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(center_of_mass_)) center_of_mass_ = fallback.center_of_mass;
    if (!finite(velocity_)) velocity_ = fallback.velocity;
    if (!finite(angular_velocity_)) angular_velocity_ = fallback.angular_velocity;
    if (!(drag_ >= 0) || !std::isfinite(drag_)) drag_ = fallback.drag;
    if (!(angular_drag_ >= 0) || !std::isfinite(angular_drag_)) angular_drag_ = fallback.angular_drag;
}

PhysicsBody::~PhysicsBody() {
    // The slot is already null if the body was disabled or the physics world went first.
    if (slot_)
        if (auto* pw = world().find_system<PhysicsWorld>()) pw->remove_body(*this);
}

void PhysicsBody::on_enable() { world().system<PhysicsWorld>().add_body(*this); }

void PhysicsBody::on_disable() {
    if (auto* pw = world().find_system<PhysicsWorld>()) pw->remove_body(*this);
}

void PhysicsBody::on_destroy() {
    if (auto* pw = world().find_system<PhysicsWorld>()) pw->body_destroyed(*this);
}

}  // namespace crane
