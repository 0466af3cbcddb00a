#pragma once
// The yard crane's hook. A "Container" touching its trigger while the crane stands still
// and carries nothing is taken: the container's own joint is connected to jointTarget and
// the help bone of the hook rig goes under the container. A drop place releases it: it
// leaves jt without a connected body and calls ReturnHelperBone.
#include "engine/core/class_builder.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_body.h"

namespace crane {

class Main;
class Container;

class hook : public Behaviour {
public:
    Handle<Main> main;               // default: the first Main among the parents
    Handle<PhysicsBody> jointTarget;  // what a carried container's joint holds on to
    Handle<Joint> jt;                 // the joint of the container carried, or last carried
    Handle<Transform> helpBoneTransform;
    Handle<Transform> pseudoCargoTransform;  // the help bone's own parent, from the start
    Vec3 helpBoneLocalPosition{0, 0, 0};
    Handle<Container> container;

    // Below this squared length the joystick counts as centred.
    static constexpr float still_joystick = 1e-10f;

    void ReturnHelperBone();

    void on_start() override;
    // Keeps up with its holder at every physics step: the operator places the hook once a
    // frame, and a frame holding two steps would move it all in one and not at all in the
    // other, jerking the load on its joint.
    void on_physics_step() override;
    void on_trigger_enter(Collider& coll) override;

    static void describe(ClassBuilder<hook>& c);

private:
    bool crane_stands_still() const;
};

}  // namespace crane
