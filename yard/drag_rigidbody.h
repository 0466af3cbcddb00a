#pragma once
// Tap a body to hang it from a fixed anchor one unit above it; tap again to let it go.
// The body's own joint does the hanging, with the settings the scene gave it.
#include "engine/core/class_builder.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_body.h"

namespace crane {

class DragRigidbody : public Behaviour {
public:
    Handle<Transform> jointTrans;  // the anchor while the body hangs
    Handle<Joint> joint;
    bool isAttached = false;

    void on_pointer_press() override;
    // The screen position is not used.
    void HandleInputBegin(const Vec3& screenPosition);
    void HandleInputEnd(const Vec3& screenPosition);
    // Makes the anchor at attachmentPosition and hangs rb's joint from it; returns the
    // anchor's transform (unset when rb's object has no joint).
    Transform* AttachJoint(PhysicsBody& rb, const Vec3& attachmentPosition);

    static void describe(ClassBuilder<DragRigidbody>& c) {
        c.field("jointTrans", &DragRigidbody::jointTrans)
            .field("joint", &DragRigidbody::joint)
            .field("isAttached", &DragRigidbody::isAttached);
    }
};

}  // namespace crane
