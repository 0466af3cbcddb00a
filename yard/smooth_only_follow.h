#pragma once
// Follows a target's position, never its rotation: eased or exact, on frames or, with
// isFixed, on physics steps (for targets that the simulation moves).
#include "engine/core/class_builder.h"

namespace crane {

class SmoothOnlyFollow : public Behaviour {
public:
    Handle<Transform> target;
    float mult = 1.0f;
    bool isFixed = false;
    bool isSmooth = true;

    void on_frame() override;
    void on_physics_step() override;

    static void describe(ClassBuilder<SmoothOnlyFollow>& c) {
        c.field("target", &SmoothOnlyFollow::target)
            .field("mult", &SmoothOnlyFollow::mult)
            .field("isFixed", &SmoothOnlyFollow::isFixed)
            .field("isSmooth", &SmoothOnlyFollow::isSmooth);
    }

private:
    void follow(double dt);
};

}  // namespace crane
