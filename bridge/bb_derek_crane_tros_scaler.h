#pragma once
// The derrick crane's rope: a model lying along its local y, stretched from its anchor
// down to the hook, with a fixed cross-section.
#include "bridge/crane_missing_refs.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_DerekCraneTrosScaler : public Behaviour {
public:
    Handle<SceneObject> Hook;
    float multiplier = 10.1f;

    void on_frame() override;

    static void describe(ClassBuilder<BB_DerekCraneTrosScaler>& c);

private:
    CraneMissingRefs refs_;
};

}  // namespace crane
