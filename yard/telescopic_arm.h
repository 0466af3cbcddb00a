#pragma once
// An arm section sliding along its local x axis while the "Moving" axis is pushed past
// 0.1 either way, between min_x and max_x: step x the axis value each frame (not each
// second), so the last step may pass a limit by less than one step. Still while time
// is stopped.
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
