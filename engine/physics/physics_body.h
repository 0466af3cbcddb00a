#pragma once
// A rigid body: the colliders at and below its object (down to the next body) move as
// one. Dynamic bodies are moved by the simulation, which writes their poses back to
// their transforms after every step; moving a dynamic body's transform teleports it.
// Kinematic bodies follow their transforms and push dynamic bodies out of the way.
//
// Scene class "PhysicsBody": "mass" (1), "kinematic" (false), "use_gravity" (true),
// "center_of_mass" (object space), "velocity", "angular_velocity" (degrees per second
// about world axes), "freeze_position" and "freeze_rotation" ([x, y, z] of bools, world
// axes), "drag" (0) and "angular_drag" (0.05).
#include <array>

#include "engine/core/class_builder.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_defs.h"

namespace crane {

namespace detail {
struct BodySlot;
}

class PhysicsBody : public Component {
public:
    ~PhysicsBody() override;

    float mass() const { return mass_; }
    void set_mass(float kg);
    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool on);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    const Vec3& center_of_mass() const { return center_of_mass_; }
    void set_center_of_mass(const Vec3& local);
    // World units per second. A kinematic body reports how fast its transform moved
    // over the last step.
    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    // Degrees per second about the world axes.
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& w);
    const std::array<bool, 3>& freeze_position() const { return freeze_position_; }
    void set_freeze_position(const std::array<bool, 3>& axes);
    const std::array<bool, 3>& freeze_rotation() const { return freeze_rotation_; }
    void set_freeze_rotation(const std::array<bool, 3>& axes);
    float drag() const { return drag_; }
    void set_drag(float d);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float d);

    // Newtons, spread over the next step; an impulse changes the velocity at once.
    void add_force(const Vec3& force);
    void add_impulse(const Vec3& impulse);

    // In the simulation and not kinematic.
    bool is_dynamic() const;
    bool in_simulation() const { return slot_ != nullptr; }
    bool is_sleeping() const;
    void wake_up();

    BodyDef def() const;
    void apply(const BodyDef& d);

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    static void describe(ClassBuilder<PhysicsBody>& c);

private:
    friend class PhysicsWorld;

    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool use_gravity_ = true;
    Vec3 center_of_mass_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    Vec3 angular_velocity_{0, 0, 0};
    std::array<bool, 3> freeze_position_{false, false, false};
    std::array<bool, 3> freeze_rotation_{false, false, false};
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    detail::BodySlot* slot_ = nullptr;
};

}  // namespace crane
