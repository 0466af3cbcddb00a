/*
 * Turns the joint's axis and limits into a Bullet hinge. frame_rotation() supplies a turn that
 * lines the hinge's z axis up with axis_, and make_constraint() builds the hinge from the two
 * frames it is given. Angles stay in degrees here until they reach Bullet.
 */
#include "engine/physics/revolute_joint.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_headers.h"

namespace crane {

CRANE_CLASS(RevoluteJoint)

void RevoluteJoint::describe(ClassBuilder<RevoluteJoint>& c) {
    describe_base(c);
    c.field("axis", &RevoluteJoint::axis_)
        .field("use_limits", &RevoluteJoint::use_limits_)
        .field("min_angle", &RevoluteJoint::min_angle_)
        .field("max_angle", &RevoluteJoint::max_angle_);
}

void RevoluteJoint::set_axis(const Vec3& a) {
    axis_ = a;
    // A near-zero axis has no direction and could not be normalised in frame_rotation().
    if (glm::length(axis_) < 1e-6f) axis_ = Vec3(1, 0, 0);
    settings_changed();
}

void RevoluteJoint::set_limits(bool on, float min_degrees, float max_degrees) {
    use_limits_ = on;
    // The order of the arguments does not matter: 30 and -45 are stored as -45 and 30.
    min_angle_ = std::min(min_degrees, max_degrees);
    max_angle_ = std::max(min_degrees, max_degrees);
    settings_changed();
}

RevoluteDef RevoluteJoint::def() const {
    RevoluteDef d;
    static_cast<JointDef&>(d) = base_def();
    d.axis = axis_;
    d.use_limits = use_limits_;
    d.min_angle = min_angle_;
    d.max_angle = max_angle_;
    return d;
}

void RevoluteJoint::apply(const RevoluteDef& d) {
    axis_ = d.axis;
    use_limits_ = d.use_limits;
    min_angle_ = d.min_angle;
    max_angle_ = d.max_angle;
    apply_base(d);
}

std::string RevoluteJoint::repair_fields() {
    // Checked before the repairs, so the returned text concerns the values as they were.
    std::string e = check(def());
    if (!std::isfinite(axis_.x + axis_.y + axis_.z) || glm::length(axis_) < 1e-6f) axis_ = Vec3(1, 0, 0);
    // Written as a negated <= so that NaN limits are replaced as well as reversed ones.
    if (use_limits_ && !(min_angle_ <= max_angle_)) {
        min_angle_ = -90.0f;
        max_angle_ = 90.0f;
    }
    return e;
}

Quat RevoluteJoint::frame_rotation() const {
    // Bullet's hinge turns about its frame's z axis: the turn that takes z to the axis.
    const Vec3 from(0, 0, 1);
    const Vec3 to = glm::normalize(axis_);
    const float c = glm::dot(from, to);
    if (c > 0.999999f) return Quat(1, 0, 0, 0);
    // For opposite vectors the cross product vanishes and leaves nothing to normalise, so this
    // turn is given outright.
    if (c < -0.999999f) return Quat(0, 1, 0, 0);  // half a turn about x
    const Vec3 axis = glm::cross(from, to);
    // Adding 1 to the cosine gives the full turn without trigonometry: for axis x, c is 0 and the
    // cross product is y, giving 90 degrees about y.
    return glm::normalize(Quat(1.0f + c, axis.x, axis.y, axis.z));
}

std::unique_ptr<btTypedConstraint> RevoluteJoint::make_constraint(btRigidBody& a, btRigidBody& b,
                                                                  const btTransform& frame_a,
                                                                  const btTransform& frame_b) const {
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frame_a, frame_b, false);
    // Without this call Bullet leaves the hinge free to turn.
    if (use_limits_) hinge->setLimit(glm::radians(min_angle_), glm::radians(max_angle_));
    return hinge;
}

}  // namespace crane
