/*
 * Drives a mission of location 0 from start to win. At start the stored bridge and level select a
 * list of targets, the crane goes to its spawn point, and a free piece is copied from the first
 * target. PiecePlaced retires the current target and then either prepares a piece for the next one
 * or records the win. It works on the target list that setup filled, so setup has to come first.
 */
#include "bridge/bb_mission_manager.h"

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

using M = BB_MissionManager;
using Level = MissionLevel<M>;

constexpr int location = 0;
// The same build index that BB_LevelRouter gives for location 0, so the two must change together.
constexpr int mission_scene = 1;
constexpr float piece_along_crane_up = 15;
constexpr float piece_along_world_up = 3;

// Built once, on first use. The last argument of a run is the number of levels in the runs before
// it: 0, 3, 3 + 5 = 8, 13 and 18. A level added to one bridge therefore shifts the numbers of the
// later runs.
std::span<const Level> levels() {
    static const std::vector<Level> table = [] {
        std::vector<Level> t;
        add_level_run(t, 0, {&M::Mission_0_0, &M::Mission_0_1, &M::Mission_0_2}, 0);
        add_level_run(t, 1, {&M::Mission_1_0, &M::Mission_1_1, &M::Mission_1_2, &M::Mission_1_3, &M::Mission_1_4}, 3);
        add_level_run(t, 2, {&M::Mission_2_0, &M::Mission_2_1, &M::Mission_2_2, &M::Mission_2_3, &M::Mission_2_4}, 8);
        add_level_run(t, 3, {&M::Mission_3_0, &M::Mission_3_1, &M::Mission_3_2, &M::Mission_3_3, &M::Mission_3_4}, 13);
        add_level_run(t, 4,
                      {&M::Mission_4_0, &M::Mission_4_1, &M::Mission_4_2, &M::Mission_4_3, &M::Mission_4_4,
                       &M::Mission_4_5, &M::Mission_4_6, &M::Mission_4_7, &M::Mission_4_8},
                      18);
        return t;
    }();
    return table;
}

}  // namespace

void BB_MissionManager::on_start() {
    CurrentBridge = progress_keys::chosen_bridge(world().prefs());
    CurrentLevel = progress_keys::chosen_level(world().prefs());
    InitializeMission();
}

// Stops at the first step that fails, before a piece is made or a target marked. begin_mission
// comes first because the later steps use the targets and the spawn index.
void BB_MissionManager::InitializeMission() {
    const Level* level =
        begin_mission(*this, levels(), "BB_MissionManager", CurrentBridge, CurrentLevel, Targets, SpawnPlaceIndex);
    if (!level) return;
    show_greetings(GreetingsPanel, CurrentBridge, CurrentLevel);

    if (!place_at_spawn(Crane, CraneSpawnPoints, SpawnPlaceIndex, "BB_MissionManager")) return;
    if (!open_mission_targets(Targets, "BB_MissionManager", CurrentBridge, CurrentLevel)) return;

    SceneObject& first = *Targets.front();
    // The piece is copied before the target is marked, so the marking lands on the target and not
    // on its copy.
    SinglePiece = &make_free_piece(first, above_crane(*Crane, piece_along_crane_up, piece_along_world_up));
    mark_active_target(first, RedTexture);
    ask_for_interstitial();
}

// No target left and last target filled both win; only next_active goes on to make another piece,
// and only then is CurrentTarget used as an index.
void BB_MissionManager::PiecePlaced() {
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
    SceneObject* target = Targets[static_cast<std::size_t>(CurrentTarget)].get();
    // Without a target object or a crane there is nothing to copy or no place to put it, so
    // SinglePiece keeps its old value.
    if (!target || !Crane) return;
    SinglePiece = &make_free_piece(*target, above_crane(*Crane, piece_along_crane_up, piece_along_world_up));
    mark_active_target(*target, RedTexture);
}

void BB_MissionManager::Win() { record_mission_win(world(), location, CurrentBridge, CurrentLevel, WinPanel.get()); }

void BB_MissionManager::ButtonWinNext() {
    go_to_next_mission(world(), location, CurrentBridge, CurrentLevel, mission_scene);
}

void BB_MissionManager::ButtonStartPressed() { world().set_time_scale(1); }
void BB_MissionManager::PausePressed() { world().set_time_scale(0); }
// Loads the mission scene again, where on_start reads the stored bridge and level afresh.
void BB_MissionManager::RestartLevel() { leave_mission(world(), mission_scene); }
void BB_MissionManager::ButtonBackToMenu() { leave_mission(world(), menu_scene_index); }

// SpawnPlaceIndex, CurrentBridge and CurrentLevel are not registered, as they are worked out at
// start from the stored choice.
void BB_MissionManager::describe(ClassBuilder<BB_MissionManager>& c) {
    c.field("RedTexture", &M::RedTexture)
        .field("Mission_0_0", &M::Mission_0_0)
        .field("Mission_0_1", &M::Mission_0_1)
        .field("Mission_0_2", &M::Mission_0_2)
        .field("Mission_1_0", &M::Mission_1_0)
        .field("Mission_1_1", &M::Mission_1_1)
        .field("Mission_1_2", &M::Mission_1_2)
        .field("Mission_1_3", &M::Mission_1_3)
        .field("Mission_1_4", &M::Mission_1_4)
        .field("Mission_2_0", &M::Mission_2_0)
        .field("Mission_2_1", &M::Mission_2_1)
        .field("Mission_2_2", &M::Mission_2_2)
        .field("Mission_2_3", &M::Mission_2_3)
        .field("Mission_2_4", &M::Mission_2_4)
        .field("Mission_3_0", &M::Mission_3_0)
        .field("Mission_3_1", &M::Mission_3_1)
        .field("Mission_3_2", &M::Mission_3_2)
        .field("Mission_3_3", &M::Mission_3_3)
        .field("Mission_3_4", &M::Mission_3_4)
        .field("Mission_4_0", &M::Mission_4_0)
        .field("Mission_4_1", &M::Mission_4_1)
        .field("Mission_4_2", &M::Mission_4_2)
        .field("Mission_4_3", &M::Mission_4_3)
        .field("Mission_4_4", &M::Mission_4_4)
        .field("Mission_4_5", &M::Mission_4_5)
        .field("Mission_4_6", &M::Mission_4_6)
        .field("Mission_4_7", &M::Mission_4_7)
        .field("Mission_4_8", &M::Mission_4_8)
        .field("Targets", &M::Targets)
        .field("SinglePiece", &M::SinglePiece)
        .field("CraneSpawnPoints", &M::CraneSpawnPoints)
        .field("Crane", &M::Crane)
        .field("GreetingsPanel", &M::GreetingsPanel)
        .field("CurrentTarget", &M::CurrentTarget)
        .field("WinPanel", &M::WinPanel)
        .operation("ButtonStartPressed", &M::ButtonStartPressed)
        .operation("PausePressed", &M::PausePressed)
        .operation("RestartLevel", &M::RestartLevel)
        .operation("ButtonBackToMenu", &M::ButtonBackToMenu)
        .operation("PiecePlaced", &M::PiecePlaced)
        .operation("ButtonWinNext", &M::ButtonWinNext);
}

CRANE_CLASS(BB_MissionManager)

}  // namespace crane
