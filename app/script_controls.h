#pragma once
// How script commands reach the game's controls: the same paths a player's input takes.
#include <string>

#include "engine/core/math.h"

#include <functional>

namespace crane {

class World;
class SceneObject;

// Sets up the input subsystems a script drives.
void install_script_controls(World& world);
// A click on the button at that object.
bool script_press(World& world, SceneObject& button, std::string& why);
// A pointer press on that object's collider.
bool script_tap(World& world, SceneObject& target, std::string& why);
// phase: down, drag or up; screen pixels, origin bottom-left.
bool script_pointer(World& world, const std::string& phase, Vec2 position, std::string& why);

// Writes a PNG of the window; the windowed loop installs it. Without one, screenshots fail.
using ScreenshotTaker = std::function<bool(const std::string& file, std::string& why)>;
void set_screenshot_taker(ScreenshotTaker taker);
bool script_screenshot(const std::string& file, std::string& why);

}  // namespace crane
