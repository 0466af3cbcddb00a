/*
 * Turns script commands into calls on the world's UI and physics systems, while screenshots go
 * through one process-wide callback that has to be set first.
 */
#include "app/script_controls.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace crane {

namespace {
// Built on the first call, so it exists whatever the order of static initialisation.
ScreenshotTaker& screenshot_taker() {
    static ScreenshotTaker t;
    return t;
}
}  // namespace

void set_screenshot_taker(ScreenshotTaker taker) { screenshot_taker() = std::move(taker); }

Result script_screenshot(const std::string& file) {
    if (!screenshot_taker()) return Result::failure("screenshots need a window (this run has none)");
    return screenshot_taker()(file);
}

void install_script_controls(World& world) { world.system<ui::UiSystem>(); }

Result script_press(World& world, SceneObject& button) {
    return world.system<ui::UiSystem>().press_button(button);
}

// Checks only that the target is active; success means the press was handed over, not that
// anything reacted.
Result script_tap(World& world, SceneObject& target) {
    if (!target.active_in_hierarchy()) return Result::failure(target.path() + " is inactive");
    world.system<PhysicsWorld>().press_object(target);
    return Result::success();
}

// Each phase passes the same 0, so down, drag and up act as one pointer.
Result script_pointer(World& world, const std::string& phase, Vec2 position) {
    auto& ui = world.system<ui::UiSystem>();
    if (phase == "down")
        ui.pointer_down(0, position);
    else if (phase == "drag")
        ui.pointer_drag(0, position);
    else if (phase == "up")
        ui.pointer_up(0, position);
    else
        return Result::failure("unknown pointer phase \"" + phase + "\"");
    return Result::success();
}

}  // namespace crane
