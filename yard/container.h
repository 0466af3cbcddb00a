#pragma once
// A deliverable container: a body with its own joint, which the hook connects to carry
// it. At start the joint is left without a connected body, so the container stands free
// until the hook takes it.
#include "engine/core/class_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"

namespace crane {

class Container : public Behaviour {
public:
    // How much higher the crane keeps the hook while carrying it; from the box collider's
    // depth when coll is not set in the scene.
    float height = 1.0f;
    Handle<SceneObject> marker;  // default: child "Marker"; hidden once hooked
    Handle<Joint> jt;            // default: its own joint
    bool isCollided = false;     // counted by a drop place
    Handle<Collider> coll;       // default: its own collider

    void on_start() override;

    static void describe(ClassBuilder<Container>& c) {
        c.field("height", &Container::height)
            .field("marker", &Container::marker)
            .field("jt", &Container::jt)
            .field("isCollided", &Container::isCollided)
            .field("coll", &Container::coll);
    }
};

// Connects a joint to a throw-away body and destroys it at once: the joint is left with
// no connected body and holds nothing. The hook's release and the containers' start use it.
void leave_joint_without_body(Joint& joint);

}  // namespace crane
