/*
 * Runs one mission of location 1, from the stored choice of bridge and level to the recorded win.
 * on_start reads the choice, and InitializeMission finds its table row, places the crane and makes
 * the first piece. Each PiecePlaced call retires the active target and either makes the piece for
 * the next one or wins. CurrentTarget and Targets carry the progress between those calls.
 */
#include "bridge/bb_mission_manager_winter.h"

#include <span>
#include <string>

#include "bridge/mission_flow.h"
#include "bridge/mission_levels.h"
#include "bridge/mission_pieces.h"
#include "bridge/progress_keys.h"
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

namespace {

using M = BB_MissionManager_Winter;
using Level = MissionLevel<M>;

constexpr int location = 1;
// Used both for restarting and for going on to the next mission, so it has to be the index of the
// scene that holds this manager.
constexpr int mission_scene = 2;
constexpr float piece_along_crane_up = 15;
// The first piece starts lower than the later ones, and uncentred.
constexpr float first_piece_along_world_up = 2;
// With an upright crane, later pieces start 15 + 3 = 18 above it and the first one 15 + 2 = 17.
constexpr float piece_along_world_up = 3;

std::span<const Level> levels() {
    // The lambda runs once, on the first call; later calls return a view of the same unchanged
    // table.
    static const std::vector<Level> table = [] {
        std::vector<Level> t;
        // Every bridge is a plain run here, and the last argument is its first crane place: 4
        // lists from 0 lead to 4, and 7 lists from 4 lead to 11. A list added to one bridge shifts
        // the starts of the bridges after it.
        add_level_run(t, 0, {&M::Mission_0_0, &M::Mission_0_1, &M::Mission_0_2, &M::Mission_0_3}, 0);
        add_level_run(t, 1,
                      {&M::Mission_1_0, &M::Mission_1_1, &M::Mission_1_2, &M::Mission_1_3, &M::Mission_1_4,
                       &M::Mission_1_5, &M::Mission_1_6},
                      4);
        add_level_run(t, 2,
                      {&M::Mission_2_0, &M::Mission_2_1, &M::Mission_2_2, &M::Mission_2_3, &M::Mission_2_4,
                       &M::Mission_2_5, &M::Mission_2_6, &M::Mission_2_7, &M::Mission_2_8, &M::Mission_2_9},
                      11);
        return t;
    }();
    return table;
}

}  // namespace

// Both values must be read before InitializeMission, which looks up the row by them.
void BB_MissionManager_Winter::on_start() {
    CurrentBridge = progress_keys::chosen_bridge(world().prefs());
    CurrentLevel = progress_keys::chosen_level(world().prefs());
    InitializeMission();
}

void BB_MissionManager_Winter::InitializeMission() {
    // Fills in Targets and SpawnPlaceIndex besides finding the row; with no row, the set-up stops
    // here.
    const Level* level =
        begin_mission(*this, levels(), "BB_MissionManager_Winter", CurrentBridge, CurrentLevel, Targets,
                      SpawnPlaceIndex);
    if (!level) return;
    // Called for every mission with the bridge and level, and before the crane is placed, so the
    // greeting does not depend on the crane or the targets.
    show_greetings(GreetingsPanel, CurrentBridge, CurrentLevel);

    // Crane is dereferenced without a check further down, so a failed placement has to end the
    // set-up here.
    if (!place_at_spawn(Crane, CraneSpawnPoints, SpawnPlaceIndex, "BB_MissionManager_Winter")) return;
    if (!open_mission_targets(Targets, "BB_MissionManager_Winter", CurrentBridge, CurrentLevel)) return;

    SceneObject& first = *Targets.front();
    // Made at the crane's own position and then raised, where the later pieces are centred in
    // between.
    SceneObject& piece = make_free_piece(first, Crane->transform().position());
    lift(piece, first_piece_along_world_up, piece_along_crane_up * Crane->transform().up());
    SinglePiece = &piece;
    mark_active_target(first, RedTexture);
    ask_for_interstitial();
}

// Both ways of running out of targets, none left or the last one just filled, lead to the same
// win.
void BB_MissionManager_Winter::PiecePlaced() {
    const TargetStep step = retire_active_target(Targets, CurrentTarget);
    if (step != TargetStep::next_active) {
        Win();
        return;
    }
    // CurrentTarget has already been moved on by retire_active_target, so this is the next target,
    // not the one just filled.
    SceneObject* target = Targets[static_cast<std::size_t>(CurrentTarget)].get();
    if (!target || !Crane) return;
    SceneObject& piece = make_free_piece(*target, Crane->transform().position());
    // Centred while still at the crane's position; the lift then carries the centred piece up.
    centre_on_mesh(piece);
    lift(piece, piece_along_world_up, piece_along_crane_up * Crane->transform().up());
    SinglePiece = &piece;
    // Comes after the piece is made, so the piece is taken from the target before it gets
    // RedTexture.
    mark_active_target(*target, RedTexture);
}

void BB_MissionManager_Winter::Win() {
    record_mission_win(world(), location, CurrentBridge, CurrentLevel, WinPanel.get());
}

// The last argument limits saving before the load to the case where the next level is on the same
// bridge.
void BB_MissionManager_Winter::ButtonWinNext() {
    go_to_next_mission(world(), location, CurrentBridge, CurrentLevel, mission_scene,
                       SaveBeforeLoad::when_next_level_on_bridge);
}

// Undoes PausePressed by setting normal speed, whatever the scale was before.
void BB_MissionManager_Winter::ButtonStartPressed() { world().set_time_scale(1); }
void BB_MissionManager_Winter::PausePressed() { world().set_time_scale(0); }
void BB_MissionManager_Winter::RestartLevel() { leave_mission(world(), mission_scene); }
void BB_MissionManager_Winter::ButtonBackToMenu() { leave_mission(world(), menu_scene_index); }

// Names are given as strings, apart from the members, so a renamed member keeps its registered
// name until the string is changed too.
void BB_MissionManager_Winter::describe(ClassBuilder<BB_MissionManager_Winter>& c) {
    c.field("RedTexture", &M::RedTexture)
        .field("Mission_0_0", &M::Mission_0_0)
        .field("Mission_0_1", &M::Mission_0_1)
        .field("Mission_0_2", &M::Mission_0_2)
        .field("Mission_0_3", &M::Mission_0_3)
        .field("Mission_1_0", &M::Mission_1_0)
        .field("Mission_1_1", &M::Mission_1_1)
        .field("Mission_1_2", &M::Mission_1_2)
        .field("Mission_1_3", &M::Mission_1_3)
        .field("Mission_1_4", &M::Mission_1_4)
        .field("Mission_1_5", &M::Mission_1_5)
        .field("Mission_1_6", &M::Mission_1_6)
        .field("Mission_2_0", &M::Mission_2_0)
        .field("Mission_2_1", &M::Mission_2_1)
        .field("Mission_2_2", &M::Mission_2_2)
        .field("Mission_2_3", &M::Mission_2_3)
        .field("Mission_2_4", &M::Mission_2_4)
        .field("Mission_2_5", &M::Mission_2_5)
        .field("Mission_2_6", &M::Mission_2_6)
        .field("Mission_2_7", &M::Mission_2_7)
        .field("Mission_2_8", &M::Mission_2_8)
        .field("Mission_2_9", &M::Mission_2_9)
        .field("Targets", &M::Targets)
        .field("SinglePiece", &M::SinglePiece)
        .field("CraneSpawnPoints", &M::CraneSpawnPoints)
        .field("Crane", &M::Crane)
        .field("CurrentTarget", &M::CurrentTarget)
        .field("WinPanel", &M::WinPanel)
        .field("GreetingsPanel", &M::GreetingsPanel)
        .operation("ButtonStartPressed", &M::ButtonStartPressed)
        .operation("PausePressed", &M::PausePressed)
        .operation("RestartLevel", &M::RestartLevel)
        .operation("ButtonBackToMenu", &M::ButtonBackToMenu)
        .operation("PiecePlaced", &M::PiecePlaced)
        .operation("ButtonWinNext", &M::ButtonWinNext);
}

CRANE_CLASS(BB_MissionManager_Winter)

}  // namespace crane
