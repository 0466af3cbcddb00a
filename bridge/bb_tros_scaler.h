#pragma once
// Stretches a rope model (lying along its local z) from its anchor down to the hook.
#include "bridge/crane_missing_refs.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_TrosScaler : public Behaviour {
public:
    Handle<SceneObject> Hook;
    float multiplier = 0.25f;

    void on_frame() override;

    static void describe(ClassBuilder<BB_TrosScaler>& c);

private:
    CraneMissingRefs refs_;
};

}  // namespace crane
