/*
 * Runs one mission of location 0 from start to win. A static table maps each playable bridge and
 * level to a target list, a crane place and what else to show. on_start reads the player's choice
 * from the prefs, and InitializeMission looks up its row, dresses the scene and hangs the first
 * piece. PiecePlaced then moves CurrentTarget through Targets, making one piece per target, until
 * the list is used up and Win records the result. The button handlers change the time scale or
 * load another scene.
 */
#include "bridge/bb_mission_manager_new.h"

#include <span>
#include <string>

#include "bridge/bb_bridge_disabler.h"
#include "bridge/mission_flow.h"
#include "bridge/mission_levels.h"
#include "bridge/mission_pieces.h"
#include "bridge/piese_shower.h"
#include "bridge/progress_keys.h"
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/onscreen_joystick.h"
#include "engine/ui/image.h"

namespace crane {

namespace {

using M = BB_MissionManagerNew;
using Level = MissionLevel<M>;

// Passed along when a win is recorded and when the next mission is chosen, so it must stay
// different from the winter manager's 1.
constexpr int location = 0;
constexpr int mission_scene = 1;
// Offset along the crane's own up axis, so it tilts with the crane; the next one is along the
// world's. With an upright crane they add up to 15 + 3 = 18.
constexpr float piece_along_crane_up = 15;
constexpr float piece_along_world_up = 3;

// The list is a pointer to member, not a list, so a row belongs to no particular manager and the
// shared table stays usable after a scene reload.
Level row(int bridge, int level, Level::ListField list, int spawn, int built_before, int tutor, int pieces) {
    Level r;
    r.bridge = bridge;
    r.level = level;
    r.list = list;
    r.spawn_place = spawn;
    r.built_before = built_before;
    r.tutor_panel = tutor;
    r.pieces_shown = pieces;
    return r;
}

// Must be negative: 0 is a real tutorial panel index, and InitializeMission skips a panel or piece
// count only when it is below 0.
constexpr int none = -1;

// Rows are written out where the values follow no single pattern. Bridge 1, level 2, for example,
// takes Mission_1_2, crane place 4, two levels built before it, tutorial panel 6 and 12 pieces
// shown. Levels may share a crane place: the first three of bridge 2 all stand at 6. On bridges 0
// to 2 built_before equals the level number, while on bridge 3 it stays 0.
std::vector<Level> make_levels() {
    std::vector<Level> t = {
        row(0, 0, &M::Mission_0_0, 0, 0, 0, none),
        row(0, 1, &M::Mission_0_1, 0, 1, 1, 4),
        row(0, 2, &M::Mission_0_2, 1, 2, 2, 4),
        row(0, 3, &M::Mission_0_3, 1, 3, 3, 8),
        row(1, 0, &M::Mission_1_0, 3, 0, 4, none),
        row(1, 1, &M::Mission_1_1, 3, 1, 5, 12),
        row(1, 2, &M::Mission_1_2, 4, 2, 6, 12),
        row(1, 3, &M::Mission_1_3, 4, 3, 7, 16),
        row(2, 0, &M::Mission_2_0, 6, 0, 8, none),
        row(2, 1, &M::Mission_2_1, 6, 1, 9, 18),
        row(2, 2, &M::Mission_2_2, 6, 2, 10, 18),
        row(2, 3, &M::Mission_2_3, 7, 3, 11, 18),
        row(2, 4, &M::Mission_2_4, 7, 4, 12, 20),
        row(2, 5, &M::Mission_2_5, 7, 5, 13, 20),
        row(3, 0, &M::Mission_3_0, 14, 0, 0, none),
        row(3, 1, &M::Mission_3_1, 15, 0, 0, none),
        row(3, 2, &M::Mission_3_2, 16, 0, 0, none),
        row(3, 3, &M::Mission_3_3, 17, 0, none, none),
        // Mission_3_4 and spawn place 18 are left out: level 4 is built from Mission_3_5.
        row(3, 4, &M::Mission_3_5, 19, 0, none, none),
    };
    // The last argument is the run's first crane place, and the runs follow on from each other: 8
    // lists from 20 lead to 28, and 7 lists from 28 lead to 35. Adding a list to one run means
    // shifting the start of those after it, and the scene's CraneSpawnPoints with them.
    add_level_run(t, 4,
                  {&M::Mission_4_0, &M::Mission_4_1, &M::Mission_4_2, &M::Mission_4_3, &M::Mission_4_4,
                   &M::Mission_4_5, &M::Mission_4_6, &M::Mission_4_7},
                  20);
    add_level_run(t, 5,
                  {&M::Mission_5_0, &M::Mission_5_1, &M::Mission_5_2, &M::Mission_5_3, &M::Mission_5_4,
                   &M::Mission_5_5, &M::Mission_5_6},
                  28);
    add_level_run(t, 6,
                  {&M::Mission_6_0, &M::Mission_6_1, &M::Mission_6_2, &M::Mission_6_3, &M::Mission_6_4,
                   &M::Mission_6_5, &M::Mission_6_6, &M::Mission_6_7, &M::Mission_6_8, &M::Mission_6_9,
                   &M::Mission_6_10, &M::Mission_6_11, &M::Mission_6_12, &M::Mission_6_13},
                  35);
    return t;
}

// Built on the first call and never changed afterwards, so the span and the row pointer taken from
// it stay valid for the rest of the program.
std::span<const Level> levels() {
    static const std::vector<Level> table = make_levels();
    return table;
}

}  // namespace

// The choice and the disabler must be in place before InitializeMission, which uses all three.
void BB_MissionManagerNew::on_start() {
    CurrentBridge = progress_keys::chosen_bridge(world().prefs());
    CurrentLevel = progress_keys::chosen_level(world().prefs());
    disabler = world().find_component<BB_BridgeDisabler>();
    InitializeMission();
}

void BB_MissionManagerNew::InitializeMission() {
    // This call also settles Targets and SpawnPlaceIndex, which the steps below rely on. Without a
    // row nothing more is set up, and the crane stays where the scene has it.
    const Level* level =
        begin_mission(*this, levels(), "BB_MissionManagerNew", CurrentBridge, CurrentLevel, Targets, SpawnPlaceIndex);
    if (!level) return;
    show_earlier_levels_built(*this, levels(), *level);
    if (level->tutor_panel >= 0) show_listed(TutorsPanel, level->tutor_panel);
    if (level->pieces_shown >= 0)
        if (auto* shower = world().find_component<PieseShower>()) shower->Show(level->pieces_shown);

    // Chosen by crane place, not by bridge number, so levels that share a place also share this
    // setting. A scene without a disabler simply skips it.
    if (disabler) disabler->Show(SpawnPlaceIndex);
    // The piece is positioned from the crane, so the crane has to reach its place first.
    if (!place_at_spawn(Crane, CraneSpawnPoints, SpawnPlaceIndex, "BB_MissionManagerNew")) return;
    if (!open_mission_targets(Targets, "BB_MissionManagerNew", CurrentBridge, CurrentLevel)) return;

    // Dereferencing the front is allowed only because open_mission_targets returned true just
    // above.
    SceneObject& first = *Targets.front();
    SceneObject& piece = make_free_piece(first, above_crane(*Crane, piece_along_crane_up, piece_along_world_up));
    SinglePiece = &piece;
    // The call inside the log text also scales the piece; removing the log line would lose the
    // scaling.
    Log::info("Temp: " + format_vec3(scale_from_target_parent(piece, first)));
    // Marked only after the piece has been made from it, so the piece comes from a target that
    // does not yet wear RedTexture. PiecePlaced keeps the same order.
    mark_active_target(first, RedTexture);
    ask_for_interstitial();
}

void BB_MissionManagerNew::PiecePlaced() {
    // Moves CurrentTarget on as well as reporting the outcome: with three targets, filling index 0
    // makes 1 the active one, and filling index 2 wins. An empty remainder also counts as a win.
    switch (retire_active_target(Targets, CurrentTarget)) {
        case TargetStep::none_left:
            Win();
            return;
        case TargetStep::last_filled:
            Win();
            Log::info("Win");
            return;
        case TargetStep::next_active:
            break;
    }
    Log::info("Not Win");
    // The index is in range here because both winning outcomes have already returned.
    SceneObject* target = Targets[static_cast<std::size_t>(CurrentTarget)].get();
    // A target or crane that has gone ends the step with no new piece, and SinglePiece keeps its
    // previous value.
    if (!target || !Crane) return;
    SceneObject& piece = make_free_piece(*target, above_crane(*Crane, piece_along_crane_up, piece_along_world_up));
    SinglePiece = &piece;
    scale_from_target_parent(piece, *target);
    Log::info("Scale : " + format_vec3(piece.transform().local_scale()));
    mark_active_target(*target, RedTexture);
}

// Reached only from PiecePlaced, once no target is left to fill.
void BB_MissionManagerNew::Win() {
    record_mission_win(world(), location, CurrentBridge, CurrentLevel, WinPanel.get());
    ask_for_interstitial();
}

void BB_MissionManagerNew::ButtonWinNext() {
    go_to_next_mission(world(), location, CurrentBridge, CurrentLevel, mission_scene);
}

void BB_MissionManagerNew::ButtonStartPressed() {
    JoysticksSetActive(true);
    world().set_time_scale(1);
}

// Hides the joystick images as well as stopping scaled time; ButtonStartPressed undoes both.
void BB_MissionManagerNew::PausePressed() {
    JoysticksSetActive(false);
    world().set_time_scale(0);
}

// Loads the mission's own scene, whose new manager reads the chosen bridge and level from the
// prefs again.
void BB_MissionManagerNew::RestartLevel() {
    leave_mission(world(), mission_scene);
    // The reload replaces this manager, so the count starts again with every restart.
    if (ads_ckecker >= 3) {
        ads_ckecker = 0;
        ask_for_interstitial();
    }
    ++ads_ckecker;
}

void BB_MissionManagerNew::ButtonBackToMenu() { leave_mission(world(), menu_scene_index); }

// Only the images are switched, on the joystick's object and on its direct parent, since either
// may carry one. The objects themselves are left alone, so a later call with true can look the
// joysticks up in the same way.
void BB_MissionManagerNew::JoysticksSetActive(bool seting) {
    for (auto* joystick : world().find_components<OnScreenJoystick>()) {
        SceneObject& own = joystick->object();
        if (auto* image = own.get_component<ui::Image>()) image->set_enabled(seting);
        if (SceneObject* parent = own.parent())
            if (auto* image = parent->get_component<ui::Image>()) image->set_enabled(seting);
    }
}

// The registered names are separate strings, so renaming a member does not rename its entry. The
// chosen bridge, level, crane place and disabler are left out because on_start works them out
// anew.
void BB_MissionManagerNew::describe(ClassBuilder<BB_MissionManagerNew>& c) {
    c.field("RedTexture", &M::RedTexture)
        .field("Mission_0_0", &M::Mission_0_0)
        .field("Mission_0_1", &M::Mission_0_1)
        .field("Mission_0_2", &M::Mission_0_2)
        .field("Mission_0_3", &M::Mission_0_3)
        .field("Mission_1_0", &M::Mission_1_0)
        .field("Mission_1_1", &M::Mission_1_1)
        .field("Mission_1_2", &M::Mission_1_2)
        .field("Mission_1_3", &M::Mission_1_3)
        .field("Mission_2_0", &M::Mission_2_0)
        .field("Mission_2_1", &M::Mission_2_1)
        .field("Mission_2_2", &M::Mission_2_2)
        .field("Mission_2_3", &M::Mission_2_3)
        .field("Mission_2_4", &M::Mission_2_4)
        .field("Mission_2_5", &M::Mission_2_5)
        .field("Mission_3_0", &M::Mission_3_0)
        .field("Mission_3_1", &M::Mission_3_1)
        .field("Mission_3_2", &M::Mission_3_2)
        .field("Mission_3_3", &M::Mission_3_3)
        .field("Mission_3_4", &M::Mission_3_4)
        .field("Mission_3_5", &M::Mission_3_5)
        .field("Mission_4_0", &M::Mission_4_0)
        .field("Mission_4_1", &M::Mission_4_1)
        .field("Mission_4_2", &M::Mission_4_2)
        .field("Mission_4_3", &M::Mission_4_3)
        .field("Mission_4_4", &M::Mission_4_4)
        .field("Mission_4_5", &M::Mission_4_5)
        .field("Mission_4_6", &M::Mission_4_6)
        .field("Mission_4_7", &M::Mission_4_7)
        .field("Mission_5_0", &M::Mission_5_0)
        .field("Mission_5_1", &M::Mission_5_1)
        .field("Mission_5_2", &M::Mission_5_2)
        .field("Mission_5_3", &M::Mission_5_3)
        .field("Mission_5_4", &M::Mission_5_4)
        .field("Mission_5_5", &M::Mission_5_5)
        .field("Mission_5_6", &M::Mission_5_6)
        .field("Mission_6_0", &M::Mission_6_0)
        .field("Mission_6_1", &M::Mission_6_1)
        .field("Mission_6_2", &M::Mission_6_2)
        .field("Mission_6_3", &M::Mission_6_3)
        .field("Mission_6_4", &M::Mission_6_4)
        .field("Mission_6_5", &M::Mission_6_5)
        .field("Mission_6_6", &M::Mission_6_6)
        .field("Mission_6_7", &M::Mission_6_7)
        .field("Mission_6_8", &M::Mission_6_8)
        .field("Mission_6_9", &M::Mission_6_9)
        .field("Mission_6_10", &M::Mission_6_10)
        .field("Mission_6_11", &M::Mission_6_11)
        .field("Mission_6_12", &M::Mission_6_12)
        .field("Mission_6_13", &M::Mission_6_13)
        .field("Targets", &M::Targets)
        .field("SinglePiece", &M::SinglePiece)
        .field("CraneSpawnPoints", &M::CraneSpawnPoints)
        .field("Crane", &M::Crane)
        .field("TutorsPanel", &M::TutorsPanel)
        .field("CurrentTarget", &M::CurrentTarget)
        .field("WinPanel", &M::WinPanel)
        .operation("ButtonStartPressed", &M::ButtonStartPressed)
        .operation("PausePressed", &M::PausePressed)
        .operation("RestartLevel", &M::RestartLevel)
        .operation("ButtonBackToMenu", &M::ButtonBackToMenu)
        .operation("JoysticksSetActive", &M::JoysticksSetActive)
        .operation("PiecePlaced", &M::PiecePlaced)
        .operation("ButtonWinNext", &M::ButtonWinNext);
}

CRANE_CLASS(BB_MissionManagerNew)

}  // namespace crane
