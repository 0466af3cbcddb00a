#pragma once
// Something the cargo must not hit. Any trigger contact with a "Container" or
// "ContainerStay", or a collision with one faster than 1 unit per second, loses the
// level through Main, every time it happens. Every contact is logged.
#include "engine/core/class_builder.h"

namespace crane {

class Main;

class Obstacles : public Behaviour {
public:
    Handle<Main> main;  // default: the first in the scene

    // Relative speeds up to this (units per second) are only logged.
    static constexpr float harmless_speed = 1.0f;

    void on_start() override;
    void on_collision_enter(const Collision& collision) override;
    void on_trigger_enter(Collider& other) override;

    static void describe(ClassBuilder<Obstacles>& c) { c.field("main", &Obstacles::main); }

private:
    void lose();
};

// Tags of cargo that an obstacle counts.
bool is_cargo_tag(const SceneObject& object);

}  // namespace crane
