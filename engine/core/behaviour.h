#pragma once
// The base of the game's behaviours: lifecycle hooks plus frame, physics-step, contact
// and pointer hooks. Override hooks as public members; the engine calls frame and
// physics-step hooks only for classes that override them.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace crane {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    virtual void on_frame() {}
    virtual void on_physics_step() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    // A pointer press on one of this object's colliders.
    virtual void on_pointer_press() {}
    virtual void on_quit() {}

    // Calls an operation of this behaviour by name after some scaled seconds; with an
    // interval, again and again.
    void call_later(std::string_view operation, double seconds);
    void call_repeating(std::string_view operation, double seconds, double interval);
    // Cancels pending calls of one operation, or all with an empty name.
    void cancel_calls(std::string_view operation = {});
    bool is_call_pending(std::string_view operation = {}) const;

    void start_routine(Routine routine);
    void stop_routines();
};

}  // namespace crane
