#pragma once
// Plays bridge levels through the virtual axes alone, as a player would; started from a
// crane-yard menu, plays yard levels through that menu and the on-screen controls.
#include <string>

namespace crane {

class GameSession;

// spec: "all" or "L:B:V" for bridges; "all", "L" or "L:V" for the yard. Returns the exit status: 0 only when every level was won,
// 2 for a malformed spec.
int run_autopilot(GameSession& session, const std::string& spec);

}  // namespace crane
