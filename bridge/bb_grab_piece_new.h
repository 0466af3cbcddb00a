#pragma once
// The hook's grab behaviour for BB_MissionManagerNew scenes: takes the free piece on
// first contact, hangs it centred below the hook, and sets it onto the active target
// when they touch.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace crane {

template <class C>
class ClassBuilder;
class BB_MissionManagerNew;
class BB_HookPosition;

class BB_GrabPiece_New : public Behaviour {
public:
    Handle<BB_MissionManagerNew> MM;

private:
    // True while the hook holds the free piece.
    bool GrabSomething = false;

public:
    // Receives the hanging load's height in Offset.
    Handle<BB_HookPosition> BBH;

    void on_trigger_enter(Collider& C) override;

    bool grabs_something() const { return GrabSomething; }

    static void describe(ClassBuilder<BB_GrabPiece_New>& c);
};

}  // namespace crane
