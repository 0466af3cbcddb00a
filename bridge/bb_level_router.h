#pragma once
// The "BridgeConstructionLevel" scene: sends the player on to the mission scene of the
// location chosen in the menu.
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"

namespace crane {

class BB_LevelRouter : public Behaviour {
public:
    void on_start() override;

    // Build index of the mission scene of a location; the base location's for any
    // location it does not know.
    static int SceneForLocation(int location);

    static void describe(ClassBuilder<BB_LevelRouter>&) {}
};

}  // namespace crane
