#pragma once
// The base of the joints. A joint sits on an object with a body and ties that body to
// its connected body, or to the world when it has none. The tie holds the two as they
// stand when the joint is (re)connected: connect() and disconnect() take effect before
// the next step. A connected body that is destroyed leaves the joint slack: its own body
// moves freely from the next step until the joint is connected again (to a body, or to
// the world with disconnect()); a connected body that is only switched off holds the
// joint slack until it is back.
//
// Scene fields shared by all joints: "connected_body" (reference to an object with a
// PhysicsBody; null for the world) and "anchor" (object space).
#include <memory>

#include "engine/core/class_builder.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_defs.h"

class btRigidBody;
class btTypedConstraint;
class btTransform;

namespace crane {

namespace detail {
struct JointSlot;
}

class Joint : public Component {
public:
    ~Joint() override;

    PhysicsBody* connected_body() const { return connected_.get(); }
    // Null ties the body to the world.
    void connect(PhysicsBody* body);
    void disconnect() { connect(nullptr); }
    // Was connected to a body that has since been destroyed, and not connected again.
    bool lost_connected_body() const { return connected_.raw_generation() != 0 && !connected_.get(); }
    const Vec3& anchor() const { return anchor_; }
    void set_anchor(const Vec3& a);

    // The body on this joint's object, if it is in the simulation.
    PhysicsBody* own_body() const;
    // Holding its bodies in the simulation now.
    bool is_holding() const;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;

protected:
    // The constraint between the two bodies, given the joint's frame in each.
    virtual std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                               const btTransform& frame_b) const = 0;
    // The turn of the joint's frame in its object's space (its axes).
    virtual Quat frame_rotation() const { return Quat(1, 0, 0, 0); }
    virtual std::string repair_fields() { return {}; }
    // Settings changed: rebuilt before the next step, keeping the frames.
    void settings_changed();

    template <class C>
    static void describe_base(ClassBuilder<C>& c) {
        c.field("connected_body", static_cast<Handle<PhysicsBody> C::*>(&Joint::connected_))
            .field("anchor", static_cast<Vec3 C::*>(&Joint::anchor_));
    }
    void apply_base(const JointDef& d);
    JointDef base_def() const;

private:
    friend class PhysicsWorld;

    Handle<PhysicsBody> connected_;
    Vec3 anchor_{0, 0, 0};
    detail::JointSlot* slot_ = nullptr;
};

}  // namespace crane
