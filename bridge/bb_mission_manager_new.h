#pragma once
// The base location's newer mission manager: turns the chosen bridge and level into a
// mission (target list, crane place, tutorial panel, bridge parts and earlier pieces
// shown), moves on as pieces are placed, records the win and answers the mission's
// buttons. Its siblings for the other scenes are separate classes with their own tables.
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace crane {

template <class C>
class ClassBuilder;
class BB_BridgeDisabler;

class BB_MissionManagerNew : public Behaviour {
public:
    using TargetList = std::vector<Handle<SceneObject>>;

    // Main texture of the active target's own material.
    TextureRef RedTexture;
    // One target list per bridge and level, in building order. Mission_3_4 is not selected.
    TargetList Mission_0_0, Mission_0_1, Mission_0_2, Mission_0_3;
    TargetList Mission_1_0, Mission_1_1, Mission_1_2, Mission_1_3;
    TargetList Mission_2_0, Mission_2_1, Mission_2_2, Mission_2_3, Mission_2_4, Mission_2_5;
    TargetList Mission_3_0, Mission_3_1, Mission_3_2, Mission_3_3, Mission_3_4, Mission_3_5;
    TargetList Mission_4_0, Mission_4_1, Mission_4_2, Mission_4_3, Mission_4_4, Mission_4_5, Mission_4_6,
        Mission_4_7;
    TargetList Mission_5_0, Mission_5_1, Mission_5_2, Mission_5_3, Mission_5_4, Mission_5_5, Mission_5_6;
    TargetList Mission_6_0, Mission_6_1, Mission_6_2, Mission_6_3, Mission_6_4, Mission_6_5, Mission_6_6,
        Mission_6_7, Mission_6_8, Mission_6_9, Mission_6_10, Mission_6_11, Mission_6_12, Mission_6_13;
    // The selected list.
    TargetList Targets;
    // The piece the crane is to carry now.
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
    std::vector<Handle<SceneObject>> TutorsPanel;
    int CurrentTarget = 0;
    Handle<SceneObject> WinPanel;

private:
    Handle<BB_BridgeDisabler> disabler;
    int ads_ckecker = 0;

public:
    void on_start() override;

    void ButtonStartPressed();
    void PausePressed();
    void RestartLevel();
    void ButtonBackToMenu();
    // Shows (true) or hides (false) the images of the scene's on-screen joysticks.
    void JoysticksSetActive(bool seting);
    // Called by the grab behaviour once the free piece sits on the active target.
    void PiecePlaced();
    void ButtonWinNext();

    int spawn_place_index() const { return SpawnPlaceIndex; }
    int current_bridge() const { return CurrentBridge; }
    int current_level() const { return CurrentLevel; }

    static void describe(ClassBuilder<BB_MissionManagerNew>& c);

private:
    void InitializeMission();
    void Win();
};

}  // namespace crane
