#include "app/script_controls.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace crane {

void install_script_controls(World& world) { world.system<ui::UiSystem>(); }

bool script_press(World& world, SceneObject& button, std::string& why) {
    auto r = world.system<ui::UiSystem>().press_button(button);
    if (!r) why = r.reason;
    return r.ok;
}

bool script_tap(World&, SceneObject&, std::string& why) {
    why = "taps are not available in this build";
    return false;
}

bool script_pointer(World& world, const std::string& phase, Vec2 position, std::string& why) {
    auto& ui = world.system<ui::UiSystem>();
    if (phase == "down")
        ui.pointer_down(0, position);
    else if (phase == "drag")
        ui.pointer_drag(0, position);
    else if (phase == "up")
        ui.pointer_up(0, position);
    else {
        why = "unknown pointer phase \"" + phase + "\"";
        return false;
    }
    return true;
}

}  // namespace crane
