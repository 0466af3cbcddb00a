/*
 * Declares a behaviour that holds both the scene's mission data and the progress through it.
 * on_start picks one of the per-level lists as Targets, and PiecePlaced then advances
 * CurrentTarget along it. The private choice of bridge, level and crane place is readable through
 * getters.
 */
#pragma once
// The winter location's mission manager: three bridges, a greetings panel on the very
// first level; its next button saves the store before it loads the next level.
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace crane {

template <class C>
class ClassBuilder;

class BB_MissionManager_Winter : public Behaviour {
public:
    using TargetList = std::vector<Handle<SceneObject>>;

    TextureRef RedTexture;
    TargetList Mission_0_0, Mission_0_1, Mission_0_2, Mission_0_3;
    TargetList Mission_1_0, Mission_1_1, Mission_1_2, Mission_1_3, Mission_1_4, Mission_1_5, Mission_1_6;
    TargetList Mission_2_0, Mission_2_1, Mission_2_2, Mission_2_3, Mission_2_4, Mission_2_5, Mission_2_6,
        Mission_2_7, Mission_2_8, Mission_2_9;
    // BB_StartView reads Targets, CurrentTarget, SinglePiece and Crane by these names from every
    // manager type, so they must stay public and keep matching.
    TargetList Targets;
    Handle<SceneObject> SinglePiece;
    std::vector<Handle<Transform>> CraneSpawnPoints;

private:
    // Index into CraneSpawnPoints, taken from the level's table row at start.
    int SpawnPlaceIndex = 0;

public:
    Handle<SceneObject> Crane;

private:
    int CurrentBridge = 0;
    int CurrentLevel = 0;

public:
    // Index into Targets; BB_StartView checks its range before using it.
    int CurrentTarget = 0;
    Handle<SceneObject> WinPanel;
    Handle<SceneObject> GreetingsPanel;

    void on_start() override;

    void ButtonStartPressed();
    void PausePressed();
    void RestartLevel();
    void ButtonBackToMenu();
    void PiecePlaced();
    void ButtonWinNext();

    int spawn_place_index() const { return SpawnPlaceIndex; }
    int current_bridge() const { return CurrentBridge; }
    int current_level() const { return CurrentLevel; }

    static void describe(ClassBuilder<BB_MissionManager_Winter>& c);

private:
    void InitializeMission();
    void Win();
};

}  // namespace crane
