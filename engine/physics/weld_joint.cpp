/*
 * Locks the two given frames together with a Bullet fixed constraint, which refers to both bodies,
 * so they must outlive it.
 */
#include "engine/physics/weld_joint.h"

#include "engine/physics/bullet_headers.h"

namespace crane {

CRANE_CLASS(WeldJoint)

void WeldJoint::describe(ClassBuilder<WeldJoint>& c) { describe_base(c); }

std::unique_ptr<btTypedConstraint> WeldJoint::make_constraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                              const btTransform& frame_b) const {
    return std::make_unique<btFixedConstraint>(a, b, frame_a, frame_b);
}

}  // namespace crane
