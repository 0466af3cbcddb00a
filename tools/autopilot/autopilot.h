#pragma once
// Plays bridge levels through the virtual axes alone, as a player would; started from a
// crane-yard menu, plays yard levels through that menu and the on-screen controls.
#include <functional>
#include <string>

namespace crane {

class World;

// What the autopilot drives: the world, and one frame of the game as the program runs
// it (the window's frame when there is one), lasting frame_seconds of game time.
struct AutopilotDrive {
    World& world;
    std::function<void()> frame;
    double frame_seconds = 1.0 / 60.0;
};

// spec: "all" or "L:B:V" for bridges; "all", "L" or "L:V" for the yard; "all" or a
// level number 1..10 for the older yard. A yard level may end in "@PHASE" (a pilot
// phase, e.g. "0:0@carry", "1@dig_to_truck"): the pilot lets go there and leaves the
// level running. Returns the exit status: 0 only when every level was won (or the
// phase reached), 2 for a malformed spec.
int run_autopilot(const AutopilotDrive& drive, const std::string& spec);

}  // namespace crane
