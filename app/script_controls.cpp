/*
 * Carries out script commands on a world: presses and pointer moves go to the UI system, taps to
 * the physics world. Screenshots go through one process-wide callback. Failures return false and
 * put the reason in why.
 */
#include "app/script_controls.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace crane {

namespace {
ScreenshotTaker& screenshot_taker() {
    static ScreenshotTaker t;
    return t;
}
}  // namespace

void set_screenshot_taker(ScreenshotTaker taker) { screenshot_taker() = std::move(taker); }

bool script_screenshot(const std::string& file, std::string& why) {
    // Calling an empty std::function throws, so a run with no taker installed is turned into an
    // ordinary failure here.
    if (!screenshot_taker()) {
        why = "screenshots need a window (this run has none)";
        return false;
    }
    return screenshot_taker()(file, why);
}

void install_script_controls(World& world) { world.system<ui::UiSystem>(); }

bool script_press(World& world, SceneObject& button, std::string& why) {
    auto r = world.system<ui::UiSystem>().press_button(button);
    if (!r.ok) why = r.error;
    return r.ok;
}

bool script_tap(World& world, SceneObject& target, std::string& why) {
    // Checked here so that a tap on a hidden object stops with a reason naming its path.
    if (!target.active_in_hierarchy()) {
        why = target.path() + " is inactive";
        return false;
    }
    world.system<PhysicsWorld>().press_object(target);
    return true;
}

bool script_pointer(World& world, const std::string& phase, Vec2 position, std::string& why) {
    auto& ui = world.system<ui::UiSystem>();
    // Every phase uses pointer 0, so down, drag and up form one gesture.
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
