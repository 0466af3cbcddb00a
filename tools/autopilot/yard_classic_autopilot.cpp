/*
 * Parses a level spec, then takes the chosen levels one at a time from the menu into play and
 * back. choose_in_menu presses through the pages into the scene "game", fly_yard_level works the
 * crane to an outcome, and leave_yard_level returns to the menu the next level starts from. The
 * menu is known by its Menu component, looked up again at each check rather than kept across scene
 * changes. A run with a phase to stop at handles a single level and returns from inside the loop.
 */
#include "tools/autopilot/yard_classic_autopilot.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "menus/menu.h"
#include "tools/autopilot/autopilot.h"
#include "tools/autopilot/yard_drive.h"
#include "tools/autopilot/yard_pilot.h"
#include "yard/level_info.h"
#include "yard/main.h"

namespace crane {
namespace {

// The usage message below spells out 1..10 by hand, so it has to change along with this.
constexpr int legacy_levels = 10;

Menu* menu_of(World& w) { return w.find_component<Menu>(); }

bool shown(World& w, const std::string& path) {
    SceneObject* o = w.find_path(path);
    return o && o->active_in_hierarchy();
}

bool back_in_menu(const AutopilotDrive& s) {
    return back_in_yard_menu(s, [&] { return menu_of(s.world) != nullptr; });
}

// From the opening page to the level's button, and on past the play scene's tutorial.
bool choose_in_menu(const AutopilotDrive& s, int level, std::string& why) {
    World& w = s.world;
    if (!back_in_menu(s)) {
        why = "not in the older yard menu";
        return false;
    }
    s.frame();
    // The opening page may already be behind us, so Play is pressed just when UI/Start is on show.
    if (shown(w, "UI/Start") && !press_and_step(s, "UI/Start/Play", why)) return false;
    if (!press_and_step(s, "UI/LevelSelect/Level" + std::to_string(level), why)) return false;
    if (!frames_until(s, 10, [&] { return w.scene_name() == "game"; })) {
        why = "the level's button did not start it";
        return false;
    }
    s.frame();
    return start_from_tutorial(s, why);
}


// The %c catches trailing text: "7" converts one item and passes, "7x" converts two and is
// refused. The range refuses "0" and "11".
std::optional<std::vector<int>> levels_of(const std::string& spec) {
    std::vector<int> todo;
    int n = 0;
    char tail = 0;
    if (spec == "all") {
        for (int i = 1; i <= legacy_levels; ++i) todo.push_back(i);
    } else if (std::sscanf(spec.c_str(), "%d%c", &n, &tail) == 1 && n >= 1 && n <= legacy_levels) {
        todo.push_back(n);
    } else {
        return std::nullopt;
    }
    return todo;
}

}  // namespace

bool is_yard_classic_menu(const AutopilotDrive& session) { return menu_of(session.world) != nullptr; }

int run_yard_classic_autopilot(const AutopilotDrive& session, const std::string& spec) {
    session.frame();
    std::string levels, stop_at;
    const bool phase_ok = split_stop_phase(spec, levels, stop_at);
    const auto todo = levels_of(levels);
    // A stop leaves the run inside one level, so a phase goes with a single number: "3@lower" is
    // taken, "all@lower" refused.
    if (!phase_ok || !todo || (!stop_at.empty() && levels == "all")) {
        std::fprintf(stderr,
                     "crane: the older yard's autopilot takes all, a level 1..10 or LEVEL@PHASE (a pilot phase such as "
                     "dig_to_truck), not \"%s\"\n",
                     spec.c_str());
        return 2;
    }
    int won = 0;
    for (const int level : *todo) {
        const auto wall0 = std::chrono::steady_clock::now();
        YardOutcome o;
        // A level past the first is opened as winning the one before would leave it.
        if (level > 1 && !LevelInfo::level_passed(level - 1)) LevelInfo::set_level_passed(level - 1, true);
        // When the menu steps fail, o keeps its defaults, so the level counts as lost, with o.why
        // saying what failed.
        if (choose_in_menu(session, level, o.why)) o = fly_yard_level(session, false, stop_at);
        if (!stop_at.empty())
            return end_stopped_run(session, o,
                                   "level " + std::to_string(level) + " containers " + std::to_string(o.containers) +
                                       " loads " + std::to_string(o.loads),
                                   stop_at, [&] { return menu_of(session.world) != nullptr; });
        const auto wall_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall0).count();
        std::printf("level %d containers %d loads %d seconds %.1f wall_ms %lld %s%s%s\n", level, o.containers, o.loads,
                    o.seconds, static_cast<long long>(wall_ms), o.won ? "won" : "LOST", o.won ? "" : ": ",
                    o.why.c_str());
        std::fflush(stdout);
        if (o.won) ++won;
        // Runs after a lost level too, since the next choose_in_menu gives up unless the menu is
        // back within ten frames.
        leave_yard_level(session, [&] { return menu_of(session.world) != nullptr; });
    }
    std::printf("autopilot: %d of %zu levels won\n", won, todo->size());
    return won == static_cast<int>(todo->size()) && !todo->empty() ? 0 : 1;
}

}  // namespace crane
