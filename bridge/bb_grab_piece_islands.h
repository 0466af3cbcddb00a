#pragma once
// The hook's grab behaviour for the island scene: tells both cranes the load height and
// keeps the camera mount on the hook when the piece is let go.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace crane {

template <class C>
class ClassBuilder;
class BB_MissionManager_Islands;
class BB_TowerCraneControls;
class BB_DerekCraneControls;

class BB_GrabPiece_Islands : public Behaviour {
public:
    Handle<BB_MissionManager_Islands> MM;

private:
    bool GrabSomething = false;

public:
    // A camera mount below the hook.
    Handle<Transform> CameraPlaceChildren;
    Handle<BB_TowerCraneControls> BB_TCC;
    Handle<BB_DerekCraneControls> BB_DCC;

    void on_trigger_enter(Collider& C) override;

    bool grabs_something() const { return GrabSomething; }

    static void describe(ClassBuilder<BB_GrabPiece_Islands>& c);
};

}  // namespace crane
