/*
 * Reports cargo contacts to Main as a lost level. Collisions are filtered by tag and then by
 * speed, triggers by tag alone, and both end in lose(). Main decides whether the loss counts, so
 * repeated contacts need no guard here.
 */
#include "yard/obstacles.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "yard/main.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(Obstacles)

namespace {

// The shortest text that reads back as the same float: "1.01", "3", "12.5".
std::string float_text(float v) {
    // to_chars writes no terminating zero, so the string is built from the end pointer; 32
    // characters are enough for any float.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

bool is_cargo_tag(const SceneObject& object) { return object.has_tag(yard_names::tags::Container) || object.has_tag(yard_names::tags::ContainerStay); }

void Obstacles::on_start() {
    // A Main set in the scene is kept.
    if (!main) main = world().find_component<Main>();
}

void Obstacles::lose() {
    if (main)
        main->Lose();
    else
        Log::error("Obstacle " + object().name() + ": no Main in the scene to lose the level");
}

void Obstacles::on_collision_enter(const Collision& collision) {
    const SceneObject* other = collision.other_object();
    if (!other) return;
    Log::info("Obstacle " + object().name() + " has got collision with " + other->name());
    if (!is_cargo_tag(*other)) return;
    const float speed = glm::length(collision.relative_velocity);
    // Exactly 1.0 is still harmless, and the negated test also stops a NaN speed.
    if (!(speed > harmless_speed)) return;
    Log::info("velo = " + float_text(speed));
    lose();
}

void Obstacles::on_trigger_enter(Collider& other) {
    Log::info("Obstacle " + object().name() + " has triggered with " + other.object().name());
    if (is_cargo_tag(other.object())) lose();
}

}  // namespace crane
