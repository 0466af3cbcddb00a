#pragma once
// The older menu's play scene: lays out the set-up of the level chosen there
// (LevelInfo::level_id) through the level controller's Level1 .. Level10. A scene
// started without a choice (a launch straight into it) plays level 1's set-up, and
// its win passes no level of the menu.
#include "engine/core/class_builder.h"
#include "yard/level_controller.h"

namespace crane {

class LevelRouter : public Behaviour {
public:
    Handle<LevelController> levels;  // found in the scene when not set

    // The set-up to lay out for a chosen id: 1..10, anything else 1.
    static int LevelForId(int level_id);

    void on_start() override;

    static void describe(ClassBuilder<LevelRouter>& c) { c.field("levels", &LevelRouter::levels); }
};

}  // namespace crane
