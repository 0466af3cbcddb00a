#include "app/script_controls.h"

#include "engine/core/world.h"

namespace crane {

void install_script_controls(World&) {}

bool script_press(World&, SceneObject&, std::string& why) {
    why = "buttons are not available in this build";
    return false;
}

bool script_tap(World&, SceneObject&, std::string& why) {
    why = "taps are not available in this build";
    return false;
}

bool script_pointer(World&, const std::string&, Vec2, std::string& why) {
    why = "pointer input is not available in this build";
    return false;
}

}  // namespace crane
