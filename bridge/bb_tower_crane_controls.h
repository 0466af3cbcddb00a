#pragma once
// The tower crane on rails: slews the tower, runs the trolley along the jib, raises and
// lowers the hook and drives the whole crane along its rails, from the virtual axes.
#include "bridge/crane_hook_lift.h"
#include "bridge/crane_missing_refs.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_TowerCraneControls : public Behaviour {
public:
    Handle<SceneObject> TowerBase;  // the slewing upper part of the tower
    Handle<SceneObject> HookBase;   // the trolley
    Handle<SceneObject> Hook;
    // Trolley position counter; the trolley runs while it lies inside Min..Max.
    float HookBaseLimit = 10.0f;
    float HookBaseLimit_Max = 10.4f;
    float HookBaseLimit_Min = 9.3f;
    // Last values read from "Vertical2", "Horizontal2", "VerticalHookPosition", "Moving".
    float Vert2 = 0.0f;
    float Hor2 = 0.0f;
    float VertHook = 0.0f;
    float Moving = 0.0f;
    // Height of the carried piece, written by the grab behaviour; 0 when nothing hangs.
    float Offset = 0.0f;
    // True when the active target lies below the crane.
    bool PlacedPiece = false;

    void on_frame() override;

    static void describe(ClassBuilder<BB_TowerCraneControls>& c);

private:
    HookLift lift_;
    CraneMissingRefs refs_;
};

}  // namespace crane
