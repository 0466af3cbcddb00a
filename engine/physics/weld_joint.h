#pragma once
// Holds the two bodies in their relative pose at connection. Scene class "WeldJoint"
// with the joint fields.
#include "engine/physics/joint.h"

namespace crane {

class WeldJoint : public Joint {
public:
    JointDef def() const { return base_def(); }
    void apply(const JointDef& d) { apply_base(d); }

    static void describe(ClassBuilder<WeldJoint>& c);

protected:
    std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                       const btTransform& frame_b) const override;
};

}  // namespace crane
