#pragma once
// The island location's mission manager: three bridges of five levels; the pieces come
// on a barge, and the last level of each bridge is played with the derrick crane.
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace crane {

template <class C>
class ClassBuilder;
class BB_DerekCraneControls;
namespace ui {
class RectBox;
}

class BB_MissionManager_Islands : public Behaviour {
public:
    using TargetList = std::vector<Handle<SceneObject>>;

    TextureRef RedTexture;
    TargetList Mission_0_0, Mission_0_1, Mission_0_2, Mission_0_3, Mission_0_4;
    TargetList Mission_1_0, Mission_1_1, Mission_1_2, Mission_1_3, Mission_1_4;
    TargetList Mission_2_0, Mission_2_1, Mission_2_2, Mission_2_3, Mission_2_4;
    TargetList Targets;
    Handle<SceneObject> SinglePiece;
    std::vector<Handle<Transform>> CraneSpawnPoints;
    // The barge's poses, indexed like CraneSpawnPoints.
    std::vector<Handle<Transform>> BargePlaces;

private:
    int SpawnPlaceIndex = 0;

public:
    // The tower crane.
    Handle<SceneObject> Crane;
    // The derrick crane.
    Handle<SceneObject> StrangeCrane;
    // Brings the pieces.
    Handle<SceneObject> Barge;
    Handle<SceneObject> DerekCameraButton;
    Handle<ui::RectBox> TowerCraneJoystick;
    Handle<Transform> CameraDerekDefault;
    Handle<SceneObject> Camer;
    bool DerekLevel = false;
    Handle<BB_DerekCraneControls> BB_DCC;

private:
    int CurrentBridge = 0;
    int CurrentLevel = 0;

public:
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

    static void describe(ClassBuilder<BB_MissionManager_Islands>& c);

private:
    void InitializeMission();
    void SetActiveDerekCrane();
    void Win();
};

}  // namespace crane
