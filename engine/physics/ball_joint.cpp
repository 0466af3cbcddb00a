/*
 * Turns the two joint frames into a Bullet point-to-point constraint.
 */
#include "engine/physics/ball_joint.h"

#include "engine/physics/bullet_headers.h"

namespace crane {

CRANE_CLASS(BallJoint)

void BallJoint::describe(ClassBuilder<BallJoint>& c) { describe_base(c); }

std::unique_ptr<btTypedConstraint> BallJoint::make_constraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                              const btTransform& frame_b) const {
    // Only the frames' origins count; their rotations are dropped because this constraint limits
    // no rotation.
    return std::make_unique<btPoint2PointConstraint>(a, b, frame_a.getOrigin(), frame_b.getOrigin());
}

}  // namespace crane
