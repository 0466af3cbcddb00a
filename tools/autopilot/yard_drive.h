#pragma once
// The steps both yard autopilots take through the screen: a button pressed as a player
// would, frames run until something holds, a level flown to its end with the pilot, and
// the way back to the menu through the panel the level ended on.
#include <functional>
#include <string>

namespace crane {

struct AutopilotDrive;

struct YardOutcome {
    bool won = false;
    int containers = 0;
    int loads = 0;  // bucket loads the truck took
    double seconds = 0;
    bool stopped = false;  // left running at the phase asked for
    std::string why;
};

// Presses the button at path, then runs one frame; false (and why) when it cannot.
bool press_and_step(const AutopilotDrive& s, const std::string& path, std::string& why);
// Runs up to most frames until done holds; whether it held.
bool frames_until(const AutopilotDrive& s, int most, const std::function<bool()>& done);
// True once the scene "menu" runs and has_menu says its menu behaviour is there.
bool back_in_yard_menu(const AutopilotDrive& s, const std::function<bool()>& has_menu);
// Flies the current level with the pilot's controls until it is won or lost, or for at
// most 600 s of game time. With stop_at (a pilot phase), lets go of the controls the
// first frame the pilot works in that phase and leaves the level running there.
YardOutcome fly_yard_level(const AutopilotDrive& s, bool careless, const std::string& stop_at = {});
// Splits "LEVEL@PHASE" into its level and phase; false when the phase is not one of the
// pilot's. Without '@' the phase comes back empty.
bool split_stop_phase(const std::string& spec, std::string& level, std::string& phase);
// Presses the start button of the tutorial on show: a level waits, frozen, under it.
bool start_from_tutorial(const AutopilotDrive& s, std::string& why);
// Presses the Menu button of the win panel or lose screen on show, and once the menu
// runs (has_menu), gives it a frame to open at its page.
void leave_yard_level(const AutopilotDrive& s, const std::function<bool()>& has_menu);
// Ends a run asked to stop at a phase: prints head, the seconds and how far it came; 0
// when it stopped there (the level left running for what comes next), else leaves the
// level and 1.
int end_stopped_run(const AutopilotDrive& s, const YardOutcome& o, const std::string& head, const std::string& stop_at,
                    const std::function<bool()>& has_menu);

}  // namespace crane
