/*
 * Carries a crate by parenting rather than by a joint. A hook's trigger makes the crate its child,
 * on_frame then holds it on the hook, and a ground contact unparents it and sets it down. Both
 * changes clear canBePlaced and start pause(), which sets it again, so one contact cannot undo the
 * other at once.
 */
#include "yard/crate.h"

#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/physics_body.h"
#include "yard/hook.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(crate)

void crate::on_start() { canBePlaced = true; }

void crate::set_box_enabled(bool on) {
    if (auto* box = object().get_component<CollisionBox>()) box->set_enabled(on);
}

void crate::on_frame() {
    SceneObject* parent = object().parent();
    if (!parent || parent->name() != yard_names::objects::CraneHook) return;
    if (object().has_tag(yard_names::tags::Crate))
        transform().set_local_euler_angles(Vec3(90, 0, 180));
    else if (object().has_tag(yard_names::tags::CrateContainer))
        transform().set_local_euler_angles(Vec3(0, 90, 270));
    // Set in world space, so the crate sits on the hook's origin whatever offset it had when
    // parented.
    transform().set_position(parent->transform().position());
}

void crate::on_trigger_enter(Collider& coll) {
    if (!coll.object().get_component<hook>() || !canBePlaced) return;
    // Its collider coming back on inside the hook's trigger touches the hook again; a
    // crate already hanging there is not picked up anew (that would hold it forever).
    if (object().parent() == &coll.object()) return;
    set_box_enabled(false);
    if (object().has_tag(yard_names::tags::CrateContainer)) {
        auto& body = object().get_component<PhysicsBody>() ? *object().get_component<PhysicsBody>()
                                                            : object().add_component<PhysicsBody>();
        // Frozen on all axes so physics does not move the body while on_frame places it. Landing
        // destroys the body, and the next pick-up adds one if none is there.
        body.set_freeze_position({true, true, true});
        body.set_freeze_rotation({true, true, true});
    }
    object().set_parent(&coll.object());
    canBePlaced = false;
    start_routine(pause());
}

void crate::on_collision_enter(const Collision& collision) {
    const SceneObject* other = collision.other_object();
    if (!canBePlaced || !other || !other->has_tag(yard_names::tags::Ground) || collision.contacts.empty()) return;
    // Must come before the placing below: on_frame pulls a child of the hook back to it.
    object().set_parent(nullptr);
    const Vec3 contact = collision.contacts.front().point;
    if (object().has_tag(yard_names::tags::Crate)) {
        // A contact at height 0 puts the crate's origin at 1.5.
        transform().set_position(contact + Vec3(0, crate_landing_height, 0));
    } else if (object().has_tag(yard_names::tags::CrateContainer)) {
        transform().set_position(contact + Vec3(0, container_landing_height, 0));
        if (auto* body = object().get_component<PhysicsBody>()) world().destroy(*body);
    }
    // Keeps the heading and resets the other two angles, so no tilt from the swing remains.
    transform().set_euler_angles(Vec3(0, transform().euler_angles().y, 180));
    canBePlaced = false;
    start_routine(pause());
}

Routine crate::pause() {
    co_await wait_seconds(pause_seconds);
    canBePlaced = true;
    set_box_enabled(true);
}

}  // namespace crane
