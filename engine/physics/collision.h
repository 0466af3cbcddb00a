#pragma once
// What a behaviour is told when one of its object's colliders (or a collider of its
// body) starts touching a solid collider. Everything in it describes the other side.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace crane {

class Collider;
class PhysicsBody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0, 0, 0};   // on the other collider's surface, world units
    Vec3 normal{0, 1, 0};  // unit, from the other collider towards this one
    float separation = 0;  // negative while the two overlap
};

struct Collision {
    Handle<Collider> collider;  // the other collider
    Handle<SceneObject> object;  // the other collider's object
    Handle<PhysicsBody> body;    // the body the other collider belongs to, if any
    // This side's velocity minus the other side's, as they met (before the contact
    // was resolved), world units per second.
    Vec3 relative_velocity{0, 0, 0};
    float relative_speed = 0;  // length of relative_velocity
    std::vector<ContactPoint> contacts;  // at least one

    Collider* other_collider() const;
    SceneObject* other_object() const;
};

}  // namespace crane
