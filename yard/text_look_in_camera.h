#pragma once
// A label that takes the orientation of a target, the main camera unless set, eased or
// exact.
#include "engine/core/class_builder.h"

namespace crane {

class TextLookInCamera : public Behaviour {
public:
    Handle<Transform> target;
    bool isLerp = false;
    float mult = 1.0f;

    void on_start() override;
    void on_frame() override;

    static void describe(ClassBuilder<TextLookInCamera>& c) {
        c.field("target", &TextLookInCamera::target)
            .field("isLerp", &TextLookInCamera::isLerp)
            .field("mult", &TextLookInCamera::mult);
    }
};

}  // namespace crane
