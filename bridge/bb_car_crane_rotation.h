#pragma once
// The truck-mounted crane: slews its base and luffs its arm from the virtual axes.
#include "bridge/crane_missing_refs.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_CarCraneRotation : public Behaviour {
public:
    Handle<Transform> BaseOfCrane;  // slewing base
    Handle<Transform> ArmOfCrane;   // luffing arm
    float LimitMax = 80.0f;
    float LimitMin = 5.0f;
    // The arm angle in degrees as this behaviour counts it.
    float CurrentPos = 10.0f;

    void on_frame() override;

    static void describe(ClassBuilder<BB_CarCraneRotation>& c);

private:
    CraneMissingRefs refs_;
};

}  // namespace crane
