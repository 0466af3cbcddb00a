#pragma once
// A shared point (the anchor) about which both bodies turn freely. Scene class
// "BallJoint" with the joint fields.
#include "engine/physics/joint.h"

namespace crane {

class BallJoint : public Joint {
public:
    JointDef def() const { return base_def(); }
    void apply(const JointDef& d) { apply_base(d); }

    static void describe(ClassBuilder<BallJoint>& c);

protected:
    std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                       const btTransform& frame_b) const override;
};

}  // namespace crane
