#pragma once
// Rocks a ship about its axes on the physics clock, each axis with its own phase.
// Only the transform turns; no force acts on a body.
#include "engine/core/class_builder.h"

namespace crane {

class SwayShip : public Behaviour {
public:
    float multSin = 1.0f;
    float multSlerp = 1.0f;
    Vec3 eulerBase{0, 0, 0};  // amplitude per axis, degrees
    // What the last step aimed at; written by the behaviour.
    Vec3 euler{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float ft = 0;
    float sin = 0;
    // Phases drawn at start.
    float offsetX = 0;
    float offsetY = 0;
    float offsetZ = 0;

    void on_start() override;
    void on_physics_step() override;

    // rotation has no scene form and is never read from a scene.
    static void describe(ClassBuilder<SwayShip>& c) {
        c.field("multSin", &SwayShip::multSin)
            .field("multSlerp", &SwayShip::multSlerp)
            .field("eulerBase", &SwayShip::eulerBase)
            .field("euler", &SwayShip::euler)
            .field("ft", &SwayShip::ft)
            .field("sin", &SwayShip::sin)
            .field("offsetX", &SwayShip::offsetX)
            .field("offsetY", &SwayShip::offsetY)
            .field("offsetZ", &SwayShip::offsetZ);
        // Runtime state: not in scenes, not copied.
        c.state(&SwayShip::rotation);
    }
};

}  // namespace crane
