#pragma once
// Plays the older ten-level crane yard from its menu, as a player would: each level
// chosen on the level-select page and played with the on-screen controls alone.
#include <string>

namespace crane {

struct AutopilotDrive;

// True when the current scene is the older yard's menu.
bool is_yard_classic_menu(const AutopilotDrive& session);
// spec: "all" or a level number 1..10. Returns 0 when every level was won, 1 when one
// was not, 2 for a malformed spec.
int run_yard_classic_autopilot(const AutopilotDrive& session, const std::string& spec);

}  // namespace crane
