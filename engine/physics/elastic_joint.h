#pragma once
// A configurable joint with springs. Each axis of the joint's frame (the object's axes
// at the anchor) is locked, limited or free, separately for moving and turning; springs
// pull the limited and free axes back to the pose at connection.
// Scene class "ElasticJoint": "linear_limit" (3-vector: 0 locks the axis, a positive
// value allows that far either way, a negative value leaves it free; default locked),
// "angular_limit" (the same in degrees; default free), "spring" (stiffness, 0: none),
// "damper", and the joint fields.
#include "engine/physics/joint.h"

namespace crane {

class ElasticJoint : public Joint {
public:
    const Vec3& linear_limit() const { return linear_limit_; }
    const Vec3& angular_limit() const { return angular_limit_; }
    void set_limits(const Vec3& linear, const Vec3& angular_degrees);
    float spring() const { return spring_; }
    float damper() const { return damper_; }
    void set_spring(float stiffness, float damper);

    ElasticDef def() const;
    void apply(const ElasticDef& d);

    static void describe(ClassBuilder<ElasticJoint>& c);

protected:
    std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                       const btTransform& frame_b) const override;
    std::string repair_fields() override;

private:
    Vec3 linear_limit_{0, 0, 0};
    Vec3 angular_limit_{-1, -1, -1};
    float spring_ = 0.0f;
    float damper_ = 0.0f;
};

}  // namespace crane
