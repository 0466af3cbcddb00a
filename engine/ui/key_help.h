#pragma once
// Marks the Text on its object as the place for the keyboard's help: the window writes
// the current key bindings into it each frame (a pause panel's list of keys, say).
#include "engine/core/component.h"

namespace crane::ui {

class KeyHelp : public Component {};

}  // namespace crane::ui
