#pragma once
// A hook hanging on a rope below a source point (the truck crane's arm tip, say); the
// "VerticalHookPosition" axis lengthens or shortens the rope.
#include "bridge/crane_hook_lift.h"
#include "bridge/crane_missing_refs.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_HookPosition : public Behaviour {
public:
    Handle<Transform> CopySource;  // the point the hook hangs from
    // Rope length: how far the hook hangs below CopySource. Taken from the layout at start.
    float Distance = 0.0f;
    float DistanceLimitMax = 35.0f;
    float DistanceLimitMin = 2.0f;
    // Height of the carried piece, written by the grab behaviour; 0 when nothing hangs.
    float Offset = 0.0f;
    // True when the active target lies below the hook.
    bool PlacedPiece = false;
    // The rope length before this frame's lift out of built pieces.
    float oldDistance = 0.0f;

    void on_start() override;
    void on_frame() override;

    static void describe(ClassBuilder<BB_HookPosition>& c);

private:
    HookLift lift_;
    CraneMissingRefs refs_;
};

}  // namespace crane
