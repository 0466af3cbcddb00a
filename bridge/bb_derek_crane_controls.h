#pragma once
// The derrick crane on wheels and tracks: raises and lowers the hook, drives the crane
// along world x between two limits, turns the wheels and scrolls the track textures.
#include <vector>

#include "bridge/crane_hook_lift.h"
#include "bridge/crane_missing_refs.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_DerekCraneControls : public Behaviour {
public:
    std::vector<Handle<SceneObject>> Wheels;
    std::vector<Handle<SceneObject>> TracksRight;  // texture scrolls one way
    std::vector<Handle<SceneObject>> TracksLeft;   // paired with TracksRight by index
    Handle<SceneObject> Hook;
    // Travel limits on world x; the island mission manager moves them during a level.
    float x_limit_Max = 0.0f;
    float x_limit_Min = 0.0f;
    // Last values read from "Moving" and "VerticalHookPosition".
    float Moving = 0.0f;
    float VertHook = 0.0f;
    // Height of the carried piece, written by the grab behaviour; 0 when nothing hangs.
    float Offset = 0.0f;
    // True when the active target lies below the crane.
    bool PlacedPiece = false;

    void on_frame() override;

    static void describe(ClassBuilder<BB_DerekCraneControls>& c);

private:
    HookLift lift_;
    CraneMissingRefs refs_;
};

}  // namespace crane
