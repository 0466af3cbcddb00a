/*
 * Toggles a body between hanging and loose on each press. Hanging creates an anchor object and
 * connects the body's own joint to it; letting go destroys that anchor, so jointTrans is what
 * links the two halves.
 */
#include "yard/drag_rigidbody.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(DragRigidbody)

void DragRigidbody::on_pointer_press() {
    if (isAttached) {
        HandleInputEnd(Vec3(0, 0, 0));
        isAttached = false;
    } else {
        HandleInputBegin(Vec3(0, 0, 0));
        isAttached = true;
    }
}

void DragRigidbody::HandleInputBegin(const Vec3&) {
    auto* rb = object().get_component<PhysicsBody>();
    if (!rb) {
        Log::warning("DragRigidbody on \"" + object().path() + "\": no rigid body to hang");
        return;
    }
    // A body at height 0.6 gets its anchor at 1.6. The handle stays unset when AttachJoint finds
    // no joint.
    jointTrans = AttachJoint(*rb, rb->transform().position() + Vec3(0, 1, 0));
}

Transform* DragRigidbody::AttachJoint(PhysicsBody& rb, const Vec3& attachmentPosition) {
    SceneObject& anchor = world().create_object(yard_names::objects::AttachmentPoint.str());
    anchor.transform().set_position(attachmentPosition);
    // Kinematic, so neither gravity nor the load's pull moves the anchor.
    anchor.add_component<PhysicsBody>().set_kinematic(true);
    joint = rb.object().get_component<Joint>();
    if (!joint) {
        // Nothing would hang from the anchor; it would only stand in the way.
        Log::warning("DragRigidbody on \"" + object().path() + "\": no joint to hang by");
        world().destroy_now(anchor);
        return nullptr;
    }
    joint->connect(anchor.get_component<PhysicsBody>());
    return &anchor.transform();
}

void DragRigidbody::HandleInputEnd(const Vec3&) {
    // Unset when the last press hung nothing, so there is no anchor to remove.
    if (!jointTrans) return;
    world().destroy(jointTrans->object());
    jointTrans = nullptr;
    transform().move(Vec3(0, 0.1f, 0), Space::self);
}

}  // namespace crane
