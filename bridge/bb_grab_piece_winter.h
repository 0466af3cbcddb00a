#pragma once
// The hook's grab behaviour for the winter scene.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace crane {

template <class C>
class ClassBuilder;
class BB_MissionManager_Winter;
class BB_HookPosition;

class BB_GrabPiece_Winter : public Behaviour {
public:
    Handle<BB_MissionManager_Winter> MM;

private:
    // True while the hook holds the free piece.
    bool GrabSomething = false;

public:
    // Receives the hanging load's height in Offset.
    Handle<BB_HookPosition> BBH;

    void on_trigger_enter(Collider& C) override;

    bool grabs_something() const { return GrabSomething; }

    static void describe(ClassBuilder<BB_GrabPiece_Winter>& c);
};

}  // namespace crane
