#pragma once
// The yard games' keys. They move the same on-screen controls a finger does: A/D or
// Left/Right hold the slewing knob out to a side, W/S or Up/Down hold the arm slider
// (out / in), R/F the hook slider (up / down); Space or P press the pause or resume
// button on the screen (the older yard's game manager's too), C the camera button.
// A button covered by an end panel is not pressed, and no key pauses time by itself.
#include "engine/input/key_bindings.h"

namespace crane {

KeyBindings yard_key_bindings();

}  // namespace crane
