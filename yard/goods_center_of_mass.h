#pragma once
// Puts a cargo body's centre of mass at a marker once, when it starts, then switches
// itself off. The offset is the target's local position scaled by the body's own local
// scale, in world units along the body's axes.
#include "engine/core/class_builder.h"
#include "engine/physics/physics_body.h"

namespace crane {

class GoodsCenterOfMass : public Behaviour {
public:
    Handle<Transform> target;  // default: its own transform
    Handle<PhysicsBody> rBody;  // default: the body on its own object

    void on_start() override;

    static void describe(ClassBuilder<GoodsCenterOfMass>& c) {
        c.field("target", &GoodsCenterOfMass::target).field("rBody", &GoodsCenterOfMass::rBody);
    }
};

}  // namespace crane
