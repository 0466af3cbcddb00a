#pragma once
// The key table a game's profile asks for: "keys": "yard" the yard games' (the keys move
// their on-screen controls), "crane" or none the bridge cranes' (the keys write the
// virtual axes). Another name is logged, naming the profile, and the crane keys are used.
#include "engine/core/game_profile.h"
#include "engine/input/key_bindings.h"

namespace crane {

KeyBindings key_bindings_for(const GameProfile& profile);

}  // namespace crane
