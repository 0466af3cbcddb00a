/*
 * Maps per-axis limits and one shared spring and damper onto a Bullet six-axis constraint. The
 * setters store their values and report them through settings_changed(), and make_constraint()
 * reads the fields when the constraint is built. def() and apply() carry the same settings as one
 * record, and repair_fields(), called from Joint::on_create(), replaces unusable values with
 * defaults.
 */
#include "engine/physics/elastic_joint.h"

#include <cmath>

#include "engine/physics/bullet_headers.h"

namespace crane {

CRANE_CLASS(ElasticJoint)

void ElasticJoint::describe(ClassBuilder<ElasticJoint>& c) {
    describe_base(c);
    c.field("linear_limit", &ElasticJoint::linear_limit_)
        .field("angular_limit", &ElasticJoint::angular_limit_)
        .field("spring", &ElasticJoint::spring_)
        .field("damper", &ElasticJoint::damper_);
}

void ElasticJoint::set_limits(const Vec3& linear, const Vec3& angular_degrees) {
    linear_limit_ = linear;
    angular_limit_ = angular_degrees;
    settings_changed();
}

void ElasticJoint::set_spring(float stiffness, float damper) {
    // The test also fails for NaN, so NaN and negative values are both stored as 0.
    spring_ = stiffness > 0 ? stiffness : 0;
    damper_ = damper > 0 ? damper : 0;
    settings_changed();
}

ElasticDef ElasticJoint::def() const {
    ElasticDef d;
    static_cast<JointDef&>(d) = base_def();
    d.linear_limit = linear_limit_;
    d.angular_limit = angular_limit_;
    d.spring = spring_;
    d.damper = damper_;
    return d;
}

void ElasticJoint::apply(const ElasticDef& d) {
    linear_limit_ = d.linear_limit;
    angular_limit_ = d.angular_limit;
    spring_ = d.spring;
    damper_ = d.damper;
    // Comes last because its connect() call reports the change, so the new limits and spring must
    // already be in the fields.
    apply_base(d);
}

std::string ElasticJoint::repair_fields() {
    // Checked before the repairs below, so the returned text describes the values as they were
    // given.
    std::string e = check(def());
    auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(linear_limit_)) linear_limit_ = Vec3(0, 0, 0);
    if (!finite(angular_limit_)) angular_limit_ = Vec3(-1, -1, -1);
    // Written as a negated test so that NaN is caught along with negative values.
    if (!(spring_ >= 0)) spring_ = 0;
    if (!(damper_ >= 0)) damper_ = 0;
    return e;
}

std::unique_ptr<btTypedConstraint> ElasticJoint::make_constraint(btRigidBody& a, btRigidBody& b,
                                                                 const btTransform& frame_a,
                                                                 const btTransform& frame_b) const {
    auto j = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frame_a, frame_b);
    // Bullet's convention: lower == upper locks an axis, lower > upper frees it.
    auto range = [](float limit, float& lo, float& hi) {
        if (limit == 0) {
            lo = hi = 0;
        } else if (limit > 0) {
            lo = -limit;
            hi = limit;
        } else {
            lo = 1;
            hi = -1;
        }
    };
    btVector3 lin_lo, lin_hi, ang_lo, ang_hi;
    for (int i = 0; i < 3; ++i) {
        float lo, hi;
        range(linear_limit_[i], lo, hi);
        lin_lo[i] = lo;
        lin_hi[i] = hi;
        // Only a positive limit is an angle to convert; zero and negative values select locked or
        // free and pass through. A limit of 90 becomes about -1.571..1.571 radians.
        range(angular_limit_[i] > 0 ? glm::radians(angular_limit_[i]) : angular_limit_[i], lo, hi);
        ang_lo[i] = lo;
        ang_hi[i] = hi;
    }
    j->setLinearLowerLimit(lin_lo);
    j->setLinearUpperLimit(lin_hi);
    j->setAngularLowerLimit(ang_lo);
    j->setAngularUpperLimit(ang_hi);
    if (spring_ > 0 || damper_ > 0) {
        for (int i = 0; i < 6; ++i) {
            // Bullet numbers the three linear axes 0..2 and the angular ones 3..5, so axis 4 reads
            // angular_limit_[1]. Locked axes get no spring.
            const float limit = i < 3 ? linear_limit_[i] : angular_limit_[i - 3];
            if (limit == 0) continue;
            j->enableSpring(i, true);
            j->setStiffness(i, spring_);
            j->setDamping(i, damper_);
        }
        j->setEquilibriumPoint();
    }
    return j;
}

}  // namespace crane
