#pragma once
// Plays crane-yard levels from the yard menu, as a player would: each level chosen
// through the menu's pages and played with the on-screen controls alone.
#include <string>

namespace crane {

struct AutopilotDrive;

// True when the current scene is a crane-yard menu.
bool is_yard_menu(const AutopilotDrive& session);
// spec: "all", a location "L" or "L:V". Returns 0 when every level was won, 1 when one
// was not, 2 for a malformed spec.
int run_yard_autopilot(const AutopilotDrive& session, const std::string& spec);

}  // namespace crane
