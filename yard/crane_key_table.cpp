#include "yard/crane_key_table.h"

namespace crane {

KeyBindings yard_key_bindings() {
    KeyBindings b;
    b.controls = {
        {SDL_SCANCODE_D, "slew", 1, "slew right"},   {SDL_SCANCODE_RIGHT, "slew", 1, "slew right"},
        {SDL_SCANCODE_A, "slew", -1, "slew left"},   {SDL_SCANCODE_LEFT, "slew", -1, "slew left"},
        {SDL_SCANCODE_W, "arm", 1, "arm out"},       {SDL_SCANCODE_UP, "arm", 1, "arm out"},
        {SDL_SCANCODE_S, "arm", -1, "arm in"},       {SDL_SCANCODE_DOWN, "arm", -1, "arm in"},
        {SDL_SCANCODE_R, "hook", 1, "hook up"},      {SDL_SCANCODE_F, "hook", -1, "hook down"},
    };
    // The crane's own Pause first; the older yard pauses and resumes through its game
    // manager's state buttons.
    const std::vector<std::string> pausing = {"Pause", "ChangeState"};
    b.buttons = {
        {SDL_SCANCODE_SPACE, pausing, "pause / resume", false},
        {SDL_SCANCODE_P, pausing, "pause / resume", false},
        {SDL_SCANCODE_C, {"Cam"}, "next camera", false},
    };
    return b;
}

}  // namespace crane
