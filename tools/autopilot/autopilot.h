#pragma once
// Plays bridge levels through the virtual axes alone, as a player would.
#include <string>

namespace crane {

class GameSession;

// spec: "all" or "L:B:V". Returns the exit status: 0 only when every level was won,
// 2 for a malformed spec.
int run_autopilot(GameSession& session, const std::string& spec);

}  // namespace crane
