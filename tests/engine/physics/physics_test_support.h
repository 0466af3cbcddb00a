#pragma once
// Shared pieces of the physics tests: a behaviour that writes down every contact it is
// told of, and small helpers for stepping one physics step at a time.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "tests/harness/fixture_world.h"

namespace crane::test {

// Lines like "3 trigger_enter Target": the physics step, the kind, the other object.
class ContactRecorder : public Behaviour {
public:
    std::vector<std::string> lines;
    std::vector<Collision> collisions;
    int presses = 0;
    // Runs inside each callback, after the line is written.
    std::function<void(ContactRecorder&, const std::string& kind, Collider& other)> action;

    void on_trigger_enter(Collider& other) override { note("trigger_enter", other); }
    void on_trigger_stay(Collider& other) override { note("trigger_stay", other); }
    void on_trigger_exit(Collider& other) override { note("trigger_exit", other); }
    void on_collision_enter(const Collision& c) override {
        collisions.push_back(c);
        if (Collider* other = c.other_collider()) note("collision_enter", *other);
    }
    void on_pointer_press() override { ++presses; }

    // The lines without their step numbers.
    std::vector<std::string> kinds_and_names() const;

private:
    void note(const std::string& kind, Collider& other);
};

// The text of tests/fixtures/physics/NAME.
std::string fixture_scene(const std::string& name);

// One physics step per frame.
inline void step(FixtureWorld& fw, int n = 1) { fw.frames(n, 0.02); }

inline PhysicsWorld& physics(FixtureWorld& fw) { return fw.world().system<PhysicsWorld>(); }

// The contact recorder on the object at PATH.
inline ContactRecorder& recorder(FixtureWorld& fw, const char* path) {
    return *fw.object(path).get_component<ContactRecorder>();
}

}  // namespace crane::test
