#pragma once
// What the simulation keeps for each collider, body and joint taking part in it.
// Internal to engine/physics.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/bullet_headers.h"

namespace crane {
class Collider;
class PhysicsBody;
class Joint;
class Transform;
}  // namespace crane

namespace crane::detail {

struct BodySlot;

// Bullet objects carry one of these in their user index, and the slot in their pointer.
enum ObjectKind : int { object_collider = 1, object_body = 2 };

struct ColliderSlot {
    Collider* collider = nullptr;
    Handle<Collider> handle;
    std::uint32_t serial = 0;  // new for every entry into the simulation
    BodySlot* body = nullptr;  // the owner, or null when static
    std::unique_ptr<btCollisionShape> shape;
    Vec3 shape_scale{1, 1, 1};  // absolute world scale the shape was made for
    // The collider's own Bullet object, when it is not a child of its body's compound
    // (static colliders, triggers, terrains).
    std::unique_ptr<btCollisionObject> object;
    int child = -1;  // index in the body's compound otherwise
    std::size_t sync_index = 0;
    std::size_t list_index = 0;
    bool trigger = false;
    bool terrain = false;
};

struct BodySlot {
    PhysicsBody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderSlot*> solids;    // the compound's children, in its order
    std::vector<ColliderSlot*> followers;  // trigger colliders: own objects that follow
    bool dynamic = false;
    bool in_world = false;
    Vec3 com_offset{0, 0, 0};  // centre of mass in the object's space, scale applied
    std::size_t sync_index = 0;
    std::size_t list_index = 0;
    std::uint64_t written_stamp = 0;  // the transform's stamp after our own write-back
    Vec3 velocity_before{0, 0, 0};  // at the start of the last step
    Vec3 kinematic_velocity{0, 0, 0};
    long long kinematic_moved_step = -1;
};

struct JointSlot {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodySlot* a = nullptr;  // what the constraint holds, while it exists
    BodySlot* b = nullptr;  // null: the world
    // Frames kept for rebuilds that do not reconnect, in each body's frame (or the
    // world's): valid for the connected body they were made for.
    bool frames_valid = false;
    bool frames_for_world = false;
    Handle<PhysicsBody> frames_for;
    btTransform frame_a = btTransform::getIdentity();
    btTransform frame_b = btTransform::getIdentity();
    std::size_t list_index = 0;
    bool dirty = true;
    bool reconnect = true;
};

}  // namespace crane::detail
