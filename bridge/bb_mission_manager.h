/*
 * Holds the target lists by bridge and level, along with the running state of the level being
 * played: its targets, the active index, the spawn index and the free piece. Play moves on through
 * PiecePlaced and the button methods.
 */
#pragma once
// The base location's first mission manager: five bridges, a greetings panel on the very
// first level, no tutorials, bridge parts or scaling.
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace crane {

// A declaration is enough here, since describe takes a reference; the .cpp includes the full
// header.
template <class C>
class ClassBuilder;

class BB_MissionManager : public Behaviour {
public:
    using TargetList = std::vector<Handle<SceneObject>>;

    TextureRef RedTexture;
    // Numbered by bridge and level from 0: Mission_1_2 belongs to the third level of bridge 1.
    TargetList Mission_0_0, Mission_0_1, Mission_0_2;
    TargetList Mission_1_0, Mission_1_1, Mission_1_2, Mission_1_3, Mission_1_4;
    TargetList Mission_2_0, Mission_2_1, Mission_2_2, Mission_2_3, Mission_2_4;
    TargetList Mission_3_0, Mission_3_1, Mission_3_2, Mission_3_3, Mission_3_4;
    TargetList Mission_4_0, Mission_4_1, Mission_4_2, Mission_4_3, Mission_4_4, Mission_4_5, Mission_4_6,
        Mission_4_7, Mission_4_8;
    TargetList Targets;
    Handle<SceneObject> SinglePiece;
    std::vector<Handle<Transform>> CraneSpawnPoints;

private:
    int SpawnPlaceIndex = 0;

public:
    Handle<SceneObject> Crane;

private:
    int CurrentBridge = 0;
    int CurrentLevel = 0;

public:
    Handle<SceneObject> GreetingsPanel;
    // Index into Targets of the active one; PiecePlaced passes it on to be advanced.
    int CurrentTarget = 0;
    Handle<SceneObject> WinPanel;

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

    static void describe(ClassBuilder<BB_MissionManager>& c);

private:
    void InitializeMission();
    void Win();
};

}  // namespace crane
