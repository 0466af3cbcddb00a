#pragma once
// The base of every collider. A collider belongs to the nearest live body at or above
// it in the hierarchy (none: it is static). A body's solid colliders move with it; its
// trigger colliders follow it and report overlaps. Contacts go to the behaviours of the
// collider's own object and of its body's object.
//
// Scene fields shared by all colliders: "center" (3-vector, object space), "trigger"
// (bool), "friction" (0.6), "bounciness" (0..1). The component's own "enabled" flag
// switches it in and out of the simulation.
#include <memory>
#include <string>

#include "engine/core/class_builder.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_defs.h"

class btCollisionShape;

namespace crane {

class PhysicsBody;
class PhysicsWorld;
namespace detail {
struct ColliderSlot;
}

enum class ColliderShape { box, sphere, capsule, terrain };

class Collider : public Component {
public:
    ~Collider() override;

    virtual ColliderShape shape() const = 0;

    bool is_trigger() const { return trigger_; }
    void set_trigger(bool on);
    const Vec3& center() const { return center_; }
    void set_center(const Vec3& c);
    float friction() const { return friction_; }
    void set_friction(float f);
    float bounciness() const { return bounciness_; }
    void set_bounciness(float b);

    // The nearest live body at or above this collider; null when it is static.
    PhysicsBody* attached_body() const;
    // Taking part in the simulation (live and registered).
    bool in_simulation() const { return slot_ != nullptr; }
    // "Name (CollisionBox)": the object's name and the collider's kind, for log lines.
    std::string to_text() const;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;

protected:
    // The simulation rebuilds this collider's shape before the next query or step.
    void shape_changed();
    // A shape for the given absolute world scale.
    virtual std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) const = 0;
    // Names the first bad field and repairs it; empty when all is well.
    virtual std::string repair_fields() = 0;
    std::string repair_base_fields();

    template <class C>
    static void describe_base(ClassBuilder<C>& c) {
        c.field("center", static_cast<Vec3 C::*>(&Collider::center_))
            .field("trigger", static_cast<bool C::*>(&Collider::trigger_))
            .field("friction", static_cast<float C::*>(&Collider::friction_))
            .field("bounciness", static_cast<float C::*>(&Collider::bounciness_));
    }
    void apply_base(const ColliderDef& d);
    ColliderDef base_def() const;

private:
    friend class PhysicsWorld;

    Vec3 center_{0, 0, 0};
    bool trigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    detail::ColliderSlot* slot_ = nullptr;
};

}  // namespace crane
