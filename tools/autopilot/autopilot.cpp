/*
 * Plays the levels named by a spec one after another and answers with a printed line for each and
 * an exit status for the run. When the world stands in one of the yard menus, the whole run goes
 * to the matching yard autopilot. Otherwise each level is entered by storing the choice in the
 * preferences and loading the router scene, then played by a fresh CranePilot that sets the axes
 * before each frame. For a whole location, its scene is entered once beforehand, because the
 * mission manager found there decides how many levels to queue.
 */
#include "tools/autopilot/autopilot.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bb_mission_manager.h"
#include "bridge/bb_mission_manager_islands.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/bb_mission_manager_winter.h"
#include "engine/core/log.h"
#include "engine/core/mesh_renderer.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_system.h"
#include "tools/autopilot/crane_pilot.h"
#include "tools/autopilot/yard_autopilot.h"
#include "tools/autopilot/yard_classic_autopilot.h"

namespace crane {
namespace {

struct LevelId {
    int location = 0, bridge = 0, level = 0;
};

// Bridges and their level counts, by the mission manager a location's scene holds.
std::vector<int> levels_of_manager(const std::string& manager) {
    // The index is the bridge and the value its level count, both from 0: {4, 7, 10} means bridge
    // 2 has levels 0 to 9, and 21 levels in all. An unknown name gives an empty list, which the
    // caller reports as a missing manager.
    if (manager == "BB_MissionManagerNew") return {4, 4, 6, 5, 8, 7, 14};
    if (manager == "BB_MissionManager") return {3, 5, 5, 5, 9};
    if (manager == "BB_MissionManager_Winter") return {4, 7, 10};
    if (manager == "BB_MissionManager_Islands") return {5, 5, 5};
    return {};
}

// Bridges and levels past these are no level of any location; the bound keeps the
// game's own level arithmetic (next level, next bridge) far from overflowing.
constexpr int max_level_number = 999;

// Digits only, each part in range: no sign, no blanks, no wrap-around of a long number.
std::optional<int> parse_part(std::string_view s, int max) {
    // With at most three digits the number fits an int, so the result of from_chars needs no
    // check. "007" reads as 7, while "0007" is refused for its length.
    if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    if (v > max) return std::nullopt;
    return v;
}

std::optional<LevelId> parse_level(const std::string& spec) {
    // A missing first colon is passed on as npos, since searching from npos + 1 would wrap round
    // to 0. "1:2:3" finds colons at 1 and 3. In "1:2:3:4" the last part is "3:4", which parse_part
    // refuses for its colon.
    const auto first = spec.find(':');
    const auto second = first == std::string::npos ? first : spec.find(':', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const std::string_view all(spec);
    const auto l = parse_part(all.substr(0, first), 2);
    const auto b = parse_part(all.substr(first + 1, second - first - 1), max_level_number);
    const auto v = parse_part(all.substr(second + 1), max_level_number);
    if (!l || !b || !v) return std::nullopt;
    return LevelId{*l, *b, *v};
}

constexpr const char* router_scene = "BridgeConstructionLevel";

// Chooses the level as the menu does and goes through the router to the mission scene.
bool enter_level(const AutopilotDrive& s, const LevelId& id) {
    World& w = s.world;
    PrefStore& prefs = w.prefs();
    prefs.set_int("ChosenLocation", id.location);
    prefs.set_int("ChosenBridge", id.bridge);
    prefs.set_int("ChosenLevel", id.level);
    // The choice is stored before this load, so it is in place by the time anything in the router
    // scene looks for it.
    w.load_scene(router_scene);
    // One frame to leave, one for the router to start and send us on, one to start.
    for (int i = 0; i < 6; ++i) {
        // Location l lives at scene index 1 + l. When the previous level was in the same location,
        // that index can match before the old scene has been left, so a match counts only from the
        // third frame on.
        s.frame();
        if (w.scene_index() == 1 + id.location && i >= 2) return true;
    }
    return w.scene_index() == 1 + id.location;
}

// The names returned are the keys of levels_of_manager, so the two must change together. No
// Mission object and a Mission without a known manager both give an empty string.
std::string manager_in_scene(World& w) {
    SceneObject* m = w.find_path("Mission");
    if (!m) return {};
    if (m->get_component<BB_MissionManagerNew>()) return "BB_MissionManagerNew";
    if (m->get_component<BB_MissionManager>()) return "BB_MissionManager";
    if (m->get_component<BB_MissionManager_Winter>()) return "BB_MissionManager_Winter";
    if (m->get_component<BB_MissionManager_Islands>()) return "BB_MissionManager_Islands";
    return {};
}

// A level that never began keeps the zeros; one that was begun and lost still reports its pieces
// and time. On a win the reason stays empty.
struct Outcome {
    bool won = false;
    int pieces = 0;
    double seconds = 0;
    std::string why;
};

// What a player taps away before and while playing: the greeting, the tutor notes as they
// come up, and Start; left up, they would stand over the win panel.
void close_panels(World& w) {
    // Answers true only for a press that went through, so a hidden button lets the search over the
    // tutor notes go on to the next child.
    auto press_if_shown = [&](const std::string& path) {
        const SceneObject* o = w.find_path(path);
        if (!o || !o->active_in_hierarchy()) return false;
        return w.system<ui::UiSystem>().press_button(path).ok;
    };
    press_if_shown("UI/GreetingsPanel/Ok");
    if (const SceneObject* tutors = w.find_path("UI/Tutors"); tutors && tutors->active_in_hierarchy())
        for (std::size_t i = 0; i < tutors->child_count(); ++i)
            if (press_if_shown(tutors->child(i)->path() + "/Ok")) break;
    press_if_shown("UI/Start");
}

// Time here is game time, summed from frame_seconds: at 1/60 s the limit of 900 s is 54000 frames,
// however fast they run. The pilot is made anew for each level because it looks up its scene
// objects when constructed.
Outcome play_level(const AutopilotDrive& s) {
    World& w = s.world;
    CranePilot pilot(w);
    Outcome out;
    if (!pilot.ready(out.why)) return out;
    int frames = 0;
    const double limit_seconds = 900;
    double t = 0;
    int placed_before = 0;
    double last_progress = 0;
    while (t < limit_seconds) {
        if (pilot.won()) {
            // The piece whose release brought up the win panel has not been counted yet, as
            // counting otherwise happens in step(), which is not called again.
            pilot.note_set_down();
            out.won = true;
            out.pieces = pilot.pieces_placed();
            out.seconds = t;
            pilot.release();
            return out;
        }
        // The first pass has frames at 0, so Start is pressed before the crane gets its first
        // command. After that the panels are looked at every 15 frames, four times a second at
        // 1/60 s.
        if (frames++ % 15 == 0) close_panels(w);
        pilot.step();
        s.frame();
        t += s.frame_seconds;
        if (pilot.pieces_placed() != placed_before) {
            placed_before = pilot.pieces_placed();
            last_progress = t;
        }
        // The clock restarts with each piece set down, so a stuck crane ends the level well before
        // the full limit.
        if (t - last_progress > 240) {
            out.why = "no piece set down for 240 s (" + pilot.describe() + ")";
            break;
        }
    }
    // A stall has already written its reason; only running out of time arrives here with none.
    if (out.why.empty()) out.why = "not won within " + std::to_string(static_cast<int>(limit_seconds)) + " s";
    out.pieces = pilot.pieces_placed();
    out.seconds = t;
    // Axes left pushed would carry over into the next level's scene.
    pilot.release();
    return out;
}

}  // namespace

int run_autopilot(const AutopilotDrive& session, const std::string& spec) {
    if (is_yard_menu(session)) return run_yard_autopilot(session, spec);
    if (is_yard_classic_menu(session)) return run_yard_classic_autopilot(session, spec);
    std::vector<LevelId> todo;
    const bool all = spec == "all";
    std::optional<int> only_location;
    if (!all) {
        // A lone digit is a whole location; everything else must have the L:B:V form.
        if (spec.size() == 1 && spec[0] >= '0' && spec[0] <= '2') {
            only_location = spec[0] - '0';
        } else {
            auto id = parse_level(spec);
            if (!id) {
                std::fprintf(stderr,
                             "crane: --autopilot takes all, a location (0, 1, 2) or L:B:V (L 0..2, B and V 0..999), "
                             "not \"%s\"\n",
                             spec.c_str());
                return 2;
            }
            todo.push_back(*id);
        }
    }
    World& w = session.world;
    if (all || only_location) {
        for (int l = 0; l < 3; ++l) {
            if (only_location && *only_location != l) continue;
            // Bridge 0, level 0 is entered only to see which manager the scene holds. A location
            // that fails here ends the run before a single level is played.
            if (!enter_level(session, {l, 0, 0})) {
                std::printf("location %d: no mission scene\n", l);
                return 1;
            }
            const auto bridges = levels_of_manager(manager_in_scene(w));
            if (bridges.empty()) {
                std::printf("location %d: no mission manager in its scene\n", l);
                return 1;
            }
            for (int b = 0; b < static_cast<int>(bridges.size()); ++b)
                for (int v = 0; v < bridges[static_cast<std::size_t>(b)]; ++v) todo.push_back({l, b, v});
        }
    }

    int won = 0;
    for (const LevelId& id : todo) {
        const auto wall0 = std::chrono::steady_clock::now();
        Outcome o;
        // A level that cannot be entered counts as lost, and the run goes on with the next.
        if (!enter_level(session, id))
            o.why = "the router did not reach the location's scene";
        else
            o = play_level(session);
        const auto wall_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall0).count();
        std::printf("location %d bridge %d level %d pieces %d seconds %.1f wall_ms %lld %s%s%s\n", id.location,
                    id.bridge, id.level, o.pieces, o.seconds, static_cast<long long>(wall_ms), o.won ? "won" : "LOST",
                    o.won ? "" : ": ", o.why.c_str());
        std::fflush(stdout);
        if (o.won) ++won;
    }
    std::printf("autopilot: %d of %zu levels won\n", won, todo.size());
    // An empty list is no success, so the status is 0 only when at least one level was played and
    // none was lost.
    return won == static_cast<int>(todo.size()) && !todo.empty() ? 0 : 1;
}

}  // namespace crane
