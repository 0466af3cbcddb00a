/*
 * Runs yard levels by pressing the menu's own buttons and then handing the level to the yard
 * pilot. The spec is split into levels and an optional phase to stop at, and the level list is
 * built from the counts the menu holds. For each level the menu is made to offer it, its pages are
 * walked to the level's button, the level is flown and the game is brought back to the menu for
 * the next. A run with a stop phase ends after its one level and does not go back.
 */
#include "tools/autopilot/yard_autopilot.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "tools/autopilot/autopilot.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_system.h"
#include "menus/menu_manager.h"
#include "tools/autopilot/yard_drive.h"
#include "tools/autopilot/yard_pilot.h"
#include "yard/main.h"

namespace crane {
namespace {

struct YardLevel {
    int location = 0, level = 0;
};

// Null when the scene has no menu, which is also how the code here tells whether the game is in
// the yard menu.
MenuManager* menu_of(World& w) { return w.find_component<MenuManager>(); }

bool page_shown(World& w, const char* page) {
    SceneObject* o = w.find_path(std::string("UI/") + page);
    return o && o->active_in_hierarchy();
}

bool back_in_menu(const AutopilotDrive& s) {
    return back_in_yard_menu(s, [&] { return menu_of(s.world) != nullptr; });
}

// From whichever page the menu shows to the level's button, and on into the play scene.
bool choose_in_menu(const AutopilotDrive& s, const YardLevel& id, std::string& why) {
    // Each page is tested only after the press before it, so the walk can begin on whichever page
    // is showing and skips those already passed. The order of the tests must follow the order of
    // the pages.
    World& w = s.world;
    if (!back_in_menu(s)) {
        why = "not in the yard menu";
        return false;
    }
    s.frame();
    // A levels page open for another location would offer the wrong level under the same button
    // name, so it is left first.
    if (page_shown(w, "LevelsPage") && menu_of(w)->playerInfo.Location != id.location)
        if (!press_and_step(s, "UI/LevelsPage/Back", why)) return false;
    if (page_shown(w, "MainPage") && !press_and_step(s, "UI/MainPage/Play", why)) return false;
    if (page_shown(w, "CountryPage") && !press_and_step(s, "UI/CountryPage/Country0", why)) return false;
    if (page_shown(w, "LocationsPage") &&
        !press_and_step(s, "UI/LocationsPage/Location" + std::to_string(id.location), why))
        return false;
    // Pressed without a page test: every path above should have ended on the levels page, and a
    // failed press ends the attempt.
    if (!press_and_step(s, "UI/LevelsPage/Level" + std::to_string(id.level), why)) return false;
    if (!frames_until(s, 10, [&] { return w.scene_name() == "game"; })) {
        why = "the level's button did not start it (locked?)";
        return false;
    }
    s.frame();
    return start_from_tutorial(s, why);
}


// A level beyond the first open one is opened as earlier wins would have left it.
void open_level(const AutopilotDrive& s, const YardLevel& id) {
    World& w = s.world;
    MenuManager* m = menu_of(w);
    // LevelsEnded is the last level won, so the one after it is already open. With 2 won, level 3
    // needs nothing, while level 5 has 4 stored as the last one won. That overwrites the stored
    // progress, and it is not put back here.
    if (!m || !m->playerInfo.LevelsEnded.has(id.location) ||
        m->playerInfo.LevelsEnded.get(id.location) + 1 >= id.level)
        return;
    w.prefs().set_int("LevelEnded" + std::to_string(id.location), id.level - 1);
    // The menu now showing still holds the old number in its playerInfo, so the scene is loaded
    // again.
    w.load_scene("menu");
    s.frame();
    back_in_menu(s);
}

std::optional<std::vector<YardLevel>> levels_of(const AutopilotDrive& s, const std::string& spec) {
    MenuManager* m = menu_of(s.world);
    std::vector<int> counts;
    for (int i = 0; m && i < m->playerInfo.LevelsCount.size(); ++i) counts.push_back(m->playerInfo.LevelsCount.get(i));
    std::vector<YardLevel> todo;
    int l = -1, v = -1;
    // Catches anything after the number: "1:2" fills two values, but "1:2x" fills three and is
    // refused.
    char tail = 0;
    if (spec == "all") {
        for (int i = 0; i < static_cast<int>(counts.size()); ++i)
            for (int j = 0; j < counts[static_cast<std::size_t>(i)]; ++j) todo.push_back({i, j});
    } else if (std::sscanf(spec.c_str(), "%d:%d%c", &l, &v, &tail) == 2 && l >= 0 && v >= 0) {
        // Not checked against the counts; a level that does not exist fails later, at its button.
        todo.push_back({l, v});
    } else if (std::sscanf(spec.c_str(), "%d%c", &l, &tail) == 1 && l >= 0 && l < static_cast<int>(counts.size())) {
        for (int j = 0; j < counts[static_cast<std::size_t>(l)]; ++j) todo.push_back({l, j});
    } else {
        return std::nullopt;
    }
    return todo;
}

}  // namespace

bool is_yard_menu(const AutopilotDrive& session) { return menu_of(session.world) != nullptr; }

int run_yard_autopilot(const AutopilotDrive& session, const std::string& spec) {
    // The menu's first start writes the fresh record the level choice reads.
    session.frame();
    std::string levels, stop_at;
    const bool phase_ok = split_stop_phase(spec, levels, stop_at);
    // Read after the frame above, because the counts come from the running menu. Without a menu
    // they are empty, and "all" gives an empty list.
    const auto todo = levels_of(session, levels);
    // A stop in the middle of a level is for one level only.
    if (!phase_ok || !todo || (!stop_at.empty() && levels.find(':') == std::string::npos)) {
        std::fprintf(stderr,
                     "crane: the yard autopilot takes all, a location L, L:V or L:V@PHASE (a pilot phase such as "
                     "carry), not \"%s\"\n",
                     spec.c_str());
        return 2;
    }
    int won = 0;
    for (const YardLevel& id : *todo) {
        const auto wall0 = std::chrono::steady_clock::now();
        YardOutcome o;
        open_level(session, id);
        // The outcome is replaced only if the level was reached; otherwise it keeps the reason
        // written by choose_in_menu and counts as lost.
        if (choose_in_menu(session, id, o.why)) o = fly_yard_level(session, false, stop_at);
        // Returns before leave_yard_level, so the level stays as the pilot left it. This also ends
        // the run when the level could not be started.
        if (!stop_at.empty())
            return end_stopped_run(session, o,
                                   "location " + std::to_string(id.location) + " level " + std::to_string(id.level) +
                                       " containers " + std::to_string(o.containers),
                                   stop_at, [&] { return menu_of(session.world) != nullptr; });
        const auto wall_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall0).count();
        std::printf("location %d level %d containers %d seconds %.1f wall_ms %lld %s%s%s\n", id.location, id.level,
                    o.containers, o.seconds, static_cast<long long>(wall_ms), o.won ? "won" : "LOST",
                    o.won ? "" : ": ", o.why.c_str());
        std::fflush(stdout);
        if (o.won) ++won;
        // Done after lost levels as well, since the next one is chosen from the menu.
        leave_yard_level(session, [&] { return menu_of(session.world) != nullptr; });
    }
    std::printf("autopilot: %d of %zu levels won\n", won, todo->size());
    // As with the bridges, an empty list gives 1.
    return won == static_cast<int>(todo->size()) && !todo->empty() ? 0 : 1;
}

}  // namespace crane
