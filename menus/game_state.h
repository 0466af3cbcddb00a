#pragma once
// The states of a play scene run by GameManager.
#include <cstdint>

#include "engine/core/class_builder.h"

namespace crane {

enum class GameState : std::int32_t { Play = 0, Pause = 1, Win = 2, Lose = 3 };

}  // namespace crane

CRANE_ENUM_NAMES(crane::GameState, "Play", "Pause", "Win", "Lose")
