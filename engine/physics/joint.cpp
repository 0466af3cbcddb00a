/*
 * Stores what a joint connects and where, and passes changes on to the PhysicsWorld, which is told
 * only while slot_ is set. Enabling adds the joint to that world; disabling or destroying it
 * removes it. A new body or anchor is reported with true, other settings with false, which keeps
 * the existing frames.
 */
#include "engine/physics/joint.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_headers.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"

namespace crane {

Joint::~Joint() {
    if (slot_)
        if (auto* pw = world().find_system<PhysicsWorld>()) pw->remove_joint(*this);
}

void Joint::connect(PhysicsBody* body) {
    connected_ = body;
    if (slot_) world().system<PhysicsWorld>().joint_changed(*this, true);
}

void Joint::set_anchor(const Vec3& a) {
    anchor_ = a;
    if (slot_) world().system<PhysicsWorld>().joint_changed(*this, true);
}

PhysicsBody* Joint::own_body() const {
    for (const auto& c : object().components())
        if (auto* b = dynamic_cast<PhysicsBody*>(c.get()); b && b->in_simulation()) return b;
    return nullptr;
}

// A slot alone is not enough, as it can be without a constraint.
bool Joint::is_holding() const { return slot_ && slot_->constraint; }

void Joint::settings_changed() {
    if (slot_) world().system<PhysicsWorld>().joint_changed(*this, false);
}

void Joint::on_create() {
    std::string e;
    if (!std::isfinite(anchor_.x) || !std::isfinite(anchor_.y) || !std::isfinite(anchor_.z)) {
        e = "anchor is not a finite vector";
        anchor_ = Vec3(0, 0, 0);
    }
    const std::string own = repair_fields();
    // Both repairs run, but the anchor's message is the one logged if both fail.
    if (e.empty()) e = own;
    if (!e.empty())
        Log::error("Object \"" + object().path() + "\": " + std::string(class_name()) + ": " + e +
                   "; the default is used");
}

void Joint::on_enable() { world().system<PhysicsWorld>().add_joint(*this); }

void Joint::on_disable() {
    if (auto* pw = world().find_system<PhysicsWorld>()) pw->remove_joint(*this);
}

void Joint::apply_base(const JointDef& d) {
    anchor_ = d.anchor;
    // The anchor is stored first because connect() reports the change.
    connect(d.connected_body.get());
}

JointDef Joint::base_def() const {
    JointDef d;
    d.connected_body = connected_;
    d.anchor = anchor_;
    return d;
}

}  // namespace crane
