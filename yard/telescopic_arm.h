#pragma once
// An arm section sliding along its local x axis while the "Moving" axis is pushed,
// between min_x and max_x. Moves step x axis value per frame.
#include "engine/core/class_builder.h"

namespace crane {

class TelescopicArm : public Behaviour {
public:
    float min_x = 0.0f;
    float max_x = 7.8f;
    float step = 0.1f;
    float moving = 0.0f;  // the axis as last read

    void on_frame() override;

    static void describe(ClassBuilder<TelescopicArm>& c) {
        c.field("min_x", &TelescopicArm::min_x)
            .field("max_x", &TelescopicArm::max_x)
            .field("step", &TelescopicArm::step)
            .field("moving", &TelescopicArm::moving);
    }
};

}  // namespace crane
