#pragma once
// A hinge: the bodies turn about one axis through the anchor. Scene class
// "RevoluteJoint": "axis" (object space, default 1, 0, 0), "use_limits" (false),
// "min_angle" and "max_angle" (degrees from the pose at connection), and the joint
// fields.
#include "engine/physics/joint.h"

namespace crane {

class RevoluteJoint : public Joint {
public:
    const Vec3& axis() const { return axis_; }
    void set_axis(const Vec3& a);
    bool use_limits() const { return use_limits_; }
    float min_angle() const { return min_angle_; }
    float max_angle() const { return max_angle_; }
    void set_limits(bool on, float min_degrees, float max_degrees);

    RevoluteDef def() const;
    void apply(const RevoluteDef& d);

    static void describe(ClassBuilder<RevoluteJoint>& c);

protected:
    std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                       const btTransform& frame_b) const override;
    Quat frame_rotation() const override;
    std::string repair_fields() override;

private:
    Vec3 axis_{1, 0, 0};
    bool use_limits_ = false;
    float min_angle_ = -90.0f;
    float max_angle_ = 90.0f;
};

}  // namespace crane
