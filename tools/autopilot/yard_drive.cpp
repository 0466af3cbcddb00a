/*
 * Drives the game from outside: presses a button or works the pilot, runs a frame through
 * s.frame(), then looks at the scene to see what came of it. start_from_tutorial, fly_yard_level
 * and leave_yard_level follow one another over a level's life, and end_stopped_run takes over at
 * the end when the run was to stop at a phase. The has_menu callback lets callers with different
 * menu components share the waiting.
 */
#include "tools/autopilot/yard_drive.h"

#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "tools/autopilot/autopilot.h"
#include "tools/autopilot/yard_pilot.h"
#include "yard/main.h"

namespace crane {

bool press_and_step(const AutopilotDrive& s, const std::string& path, std::string& why) {
    const auto r = s.world.system<ui::UiSystem>().press_button(path);
    if (!r.ok) {
        why = r.error;
        return false;
    }
    s.frame();
    return true;
}

// done is asked before each frame and once more after the last, so most = 10 runs at most ten
// frames, and none when it already holds.
bool frames_until(const AutopilotDrive& s, int most, const std::function<bool()>& done) {
    for (int i = 0; i < most; ++i) {
        if (done()) return true;
        s.frame();
    }
    return done();
}

bool back_in_yard_menu(const AutopilotDrive& s, const std::function<bool()>& has_menu) {
    return frames_until(s, 10, [&] { return s.world.scene_name() == "menu" && has_menu(); });
}

YardOutcome fly_yard_level(const AutopilotDrive& s, bool careless, const std::string& stop_at) {
    YardPilot pilot(s.world, careless);
    YardOutcome out;
    // won stays false here, so a crane that cannot be worked is reported as a level not won, with
    // the reason in why.
    if (!pilot.ready(out.why)) return out;
    const double limit_seconds = 600;
    double t = 0;
    while (t < limit_seconds && !pilot.won() && !pilot.lost()) {
        pilot.step();
        s.frame();
        t += s.frame_seconds;
        // The phase can change at the end of a step, after that frame's controls were chosen, so
        // the run may stop before the new phase has moved anything.
        if (!stop_at.empty() && pilot.phase() == stop_at) {
            pilot.release();
            s.frame();
            out.stopped = true;
            out.containers = pilot.delivered();
            out.loads = pilot.dug();
            out.seconds = t;
            return out;
        }
    }
    pilot.release();
    out.won = pilot.won() && !pilot.lost();
    out.containers = pilot.delivered();
    out.loads = pilot.dug();
    out.seconds = t;
    if (pilot.lost()) out.why = "the level was lost (" + pilot.describe() + ")";
    else if (!out.won) out.why = "not won within 600 s (" + pilot.describe() + ")";
    return out;
}

// "3@lower" gives "3" and "lower"; "3@" gives an empty phase, which is_phase refuses.
bool split_stop_phase(const std::string& spec, std::string& level, std::string& phase) {
    const auto at = spec.find('@');
    level = spec.substr(0, at);
    phase = at == std::string::npos ? std::string() : spec.substr(at + 1);
    return at == std::string::npos || YardPilot::is_phase(phase);
}

bool start_from_tutorial(const AutopilotDrive& s, std::string& why) {
    SceneObject* tutorials = s.world.find_path("UI/Tutorials");
    for (const auto& t : tutorials ? tutorials->children() : decltype(tutorials->children()){})
        if (t->active_in_hierarchy()) return press_and_step(s, t->path() + "/StartButton", why);
    why = "no tutorial to start the level from";
    return false;
}

// With neither panel on show nothing is pressed, and the wait runs out after ten frames unless the
// menu is already there.
void leave_yard_level(const AutopilotDrive& s, const std::function<bool()>& has_menu) {
    if (Main* m = s.world.find_component<Main>()) {
        std::string why;
        SceneObject* panel = m->win_button.get();
        if (!panel || !panel->active_in_hierarchy()) panel = m->loseScreen.get();
        // The press changes the scene: nothing of this one is looked at after it.
        if (panel && panel->active_in_hierarchy()) press_and_step(s, panel->path() + "/MenuButton", why);
    }
    if (back_in_yard_menu(s, has_menu)) s.frame();
}

int end_stopped_run(const AutopilotDrive& s, const YardOutcome& o, const std::string& head, const std::string& stop_at,
                    const std::function<bool()>& has_menu) {
    std::printf("%s seconds %.1f %s %s\n", head.c_str(), o.seconds, o.stopped ? "stopped at" : "did not reach",
                stop_at.c_str());
    if (!o.stopped && !o.why.empty()) std::printf("  %s\n", o.why.c_str());
    std::fflush(stdout);
    if (o.stopped) return 0;
    leave_yard_level(s, has_menu);
    return 1;
}

}  // namespace crane
