#pragma once
// How script commands reach the game's controls: the same paths a player's input takes.
#include <string>

#include "engine/core/math.h"
#include "engine/core/result.h"

#include <functional>

namespace crane {

class World;
class SceneObject;

// Sets up the input subsystems a script drives.
void install_script_controls(World& world);
// A click on the button at that object.
Result script_press(World& world, SceneObject& button);
// A pointer press on that object's collider.
Result script_tap(World& world, SceneObject& target);
// phase: down, drag or up; screen pixels, origin bottom-left.
Result script_pointer(World& world, const std::string& phase, Vec2 position);

// Writes a PNG of the window; the windowed loop installs it. Without one, screenshots fail.
using ScreenshotTaker = std::function<Result(const std::string& file)>;
void set_screenshot_taker(ScreenshotTaker taker);
Result script_screenshot(const std::string& file);

}  // namespace crane
