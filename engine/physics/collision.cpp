/*
 * Looks up the collider and object handles of Collision and RayHit afresh on each call, here where
 * both types are fully defined.
 */
#include "engine/physics/collision.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/ray_hit.h"

namespace crane {

Collider* Collision::other_collider() const { return collider.get(); }
SceneObject* Collision::other_object() const { return object.get(); }

Collider* RayHit::hit_collider() const { return collider.get(); }
SceneObject* RayHit::hit_object() const { return object.get(); }

}  // namespace crane
