/*
 * Runs a mission of location 2, where new pieces start on a barge. Setup follows the stored bridge
 * and level, places crane and barge, and copies a piece from the first target; PiecePlaced repeats
 * the copy for the next target or records the win. On the last level of a bridge a derrick
 * replaces the usual crane, and DerekLevel remembers this so that PiecePlaced also moves the barge
 * and the derrick's lower limit.
 */
#include "bridge/bb_mission_manager_islands.h"

#include <span>
#include <string>

#include "bridge/bb_derek_crane_controls.h"
#include "bridge/mission_flow.h"
#include "bridge/mission_levels.h"
#include "bridge/mission_pieces.h"
#include "bridge/progress_keys.h"
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_box.h"

namespace crane {

namespace {

using M = BB_MissionManager_Islands;
using Level = MissionLevel<M>;

constexpr int location = 2;
// Matches BB_LevelRouter, which gives 1 + 2 = 3 for location 2.
constexpr int mission_scene = 3;
// The piece rises from the barge's deck.
constexpr float piece_along_world_up = 4;
// On derrick levels the barge waits below and behind each new target.
constexpr float barge_below_target = 10;
constexpr float barge_behind_target = 7;
constexpr float derek_stop_past_target = 1;
// On derrick levels the tower crane's joystick is moved here instead of being switched off.
const Vec2 off_screen{-1000, -1000};

// Built once, on first use. The runs of five levels start at 0, 5 and 10, the number of levels
// before them. Levels count from 0, so the derrick flag falls on level 4, the fifth of a bridge.
std::span<const Level> levels() {
    static const std::vector<Level> table = [] {
        std::vector<Level> t;
        add_level_run(t, 0, {&M::Mission_0_0, &M::Mission_0_1, &M::Mission_0_2, &M::Mission_0_3, &M::Mission_0_4}, 0);
        add_level_run(t, 1, {&M::Mission_1_0, &M::Mission_1_1, &M::Mission_1_2, &M::Mission_1_3, &M::Mission_1_4}, 5);
        add_level_run(t, 2, {&M::Mission_2_0, &M::Mission_2_1, &M::Mission_2_2, &M::Mission_2_3, &M::Mission_2_4}, 10);
        // The last level of every bridge is built with the derrick crane.
        for (auto& row : t) row.derek_crane = row.level == 4;
        return t;
    }();
    return table;
}

}  // namespace

void BB_MissionManager_Islands::on_start() {
    CurrentBridge = progress_keys::chosen_bridge(world().prefs());
    CurrentLevel = progress_keys::chosen_level(world().prefs());
    InitializeMission();
}

void BB_MissionManager_Islands::InitializeMission() {
    const Level* level =
        begin_mission(*this, levels(), "BB_MissionManager_Islands", CurrentBridge, CurrentLevel, Targets,
                      SpawnPlaceIndex);
    if (!level) return;
    // Comes after begin_mission, since the derrick takes its position from the spawn index and its
    // lower limit from the first target.
    if (level->derek_crane) SetActiveDerekCrane();
    show_greetings(GreetingsPanel, CurrentBridge, CurrentLevel);

    if (!place_at_spawn(Crane, CraneSpawnPoints, SpawnPlaceIndex, "BB_MissionManager_Islands")) return;
    if (!place_at_spawn(Barge, BargePlaces, SpawnPlaceIndex, "BB_MissionManager_Islands")) return;
    if (!open_mission_targets(Targets, "BB_MissionManager_Islands", CurrentBridge, CurrentLevel)) return;

    // The dereferences below rely on the three checks above having passed.
    SceneObject& first = *Targets.front();
    SceneObject& piece = make_free_piece(first, Barge->transform().position(), Barge.get());
    centre_on_mesh(piece);
    lift(piece, piece_along_world_up);
    SinglePiece = &piece;
    // Marked after the copy, so the red texture goes to the target and not to the piece.
    mark_active_target(first, RedTexture);
    ask_for_interstitial();
}

// Skips whatever is not set, so a scene lacking one of these objects still gets the rest of the
// switch.
void BB_MissionManager_Islands::SetActiveDerekCrane() {
    if (TowerCraneJoystick) TowerCraneJoystick->anchored_position = off_screen;
    if (DerekCameraButton) DerekCameraButton->set_active(true);
    if (StrangeCrane) {
        StrangeCrane->set_active(true);
        // An index past the spawn list leaves the derrick where the scene put it.
        const auto index = static_cast<std::size_t>(SpawnPlaceIndex);
        if (index < CraneSpawnPoints.size() && CraneSpawnPoints[index])
            StrangeCrane->transform().set_position(CraneSpawnPoints[index]->position());
    }
    if (Crane) Crane->set_active(false);
    if (Camer && CameraDerekDefault) {
        Camer->transform().set_position_and_rotation(CameraDerekDefault->position(), CameraDerekDefault->rotation());
        Camer->set_parent(&CameraDerekDefault->object(), true);
    }
    DerekLevel = true;
    if (BB_DCC) {
        // Read after the derrick has moved, so its spawn point becomes the upper limit. With the
        // derrick at x = 40 and the first target at x = 10, the limits are 40 and 11.
        if (StrangeCrane) BB_DCC->x_limit_Max = StrangeCrane->transform().position().x;
        if (!Targets.empty() && Targets.front())
            BB_DCC->x_limit_Min = Targets.front()->transform().position().x + derek_stop_past_target;
    }
}

void BB_MissionManager_Islands::PiecePlaced() {
    const TargetStep step = retire_active_target(Targets, CurrentTarget);
    // Both other outcomes mean there is no further target to prepare, so they win alike.
    if (step != TargetStep::next_active) {
        Win();
        return;
    }
    SceneObject* target = Targets[static_cast<std::size_t>(CurrentTarget)].get();
    if (!target || !Barge) return;
    // Layered before the copy, so the new free piece starts on the target-place layer.
    put_on_target_layer(*target);
    if (DerekLevel) {
        const Vec3 at = target->transform().position();
        // A target at (10, 5, 20) puts the barge at (10, -5, 13). The move comes before the copy,
        // because the new piece is made at the barge's position.
        Barge->transform().set_position(at + Vec3(0, -barge_below_target, -barge_behind_target));
        // The lower limit follows the target: one at x = 25 gives 26, while the upper limit stays
        // as set at the start.
        if (BB_DCC) BB_DCC->x_limit_Min = at.x + derek_stop_past_target;
    }
    SceneObject& piece = make_free_piece(*target, Barge->transform().position());
    centre_on_mesh(piece);
    lift(piece, piece_along_world_up);
    piece.set_parent(Barge.get(), true);
    SinglePiece = &piece;
    make_trigger_and_red(*target, RedTexture);
}

void BB_MissionManager_Islands::Win() {
    record_mission_win(world(), location, CurrentBridge, CurrentLevel, WinPanel.get());
}

void BB_MissionManager_Islands::ButtonWinNext() {
    go_to_next_mission(world(), location, CurrentBridge, CurrentLevel, mission_scene);
}

void BB_MissionManager_Islands::ButtonStartPressed() { world().set_time_scale(1); }
void BB_MissionManager_Islands::PausePressed() { world().set_time_scale(0); }
// Loads the mission scene again; on_start then takes bridge and level from the stored choice.
void BB_MissionManager_Islands::RestartLevel() { leave_mission(world(), mission_scene); }
void BB_MissionManager_Islands::ButtonBackToMenu() { leave_mission(world(), menu_scene_index); }

// The bridge, level and spawn index are worked out at start and so are not registered here.
void BB_MissionManager_Islands::describe(ClassBuilder<BB_MissionManager_Islands>& c) {
    c.field("RedTexture", &M::RedTexture)
        .field("Mission_0_0", &M::Mission_0_0)
        .field("Mission_0_1", &M::Mission_0_1)
        .field("Mission_0_2", &M::Mission_0_2)
        .field("Mission_0_3", &M::Mission_0_3)
        .field("Mission_0_4", &M::Mission_0_4)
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
        .field("Targets", &M::Targets)
        .field("SinglePiece", &M::SinglePiece)
        .field("CraneSpawnPoints", &M::CraneSpawnPoints)
        .field("BargePlaces", &M::BargePlaces)
        .field("Crane", &M::Crane)
        .field("StrangeCrane", &M::StrangeCrane)
        .field("Barge", &M::Barge)
        .field("DerekCameraButton", &M::DerekCameraButton)
        .field("TowerCraneJoystick", &M::TowerCraneJoystick)
        .field("CameraDerekDefault", &M::CameraDerekDefault)
        .field("Camer", &M::Camer)
        .field("DerekLevel", &M::DerekLevel)
        .field("BB_DCC", &M::BB_DCC)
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

CRANE_CLASS(BB_MissionManager_Islands)

}  // namespace crane
