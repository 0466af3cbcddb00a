#pragma once
// Marks an object (test panels, cheat buttons) as present only in development runs:
// anywhere else it switches its object off, and off again whenever something turns it
// back on, so a panel switch or a menu cannot bring it into a player's build.
#include "engine/core/component.h"

namespace crane::ui {

class DevelopmentOnly : public Component {
public:
    void on_create() override;
    void on_enable() override;

private:
    void hide_unless_development();
};

}  // namespace crane::ui
