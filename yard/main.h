#pragma once
// The yard crane's operator: slews the body with the joystick, luffs the arm with one
// slider and moves the hook with the other, keeps the hook over the "TerrainForRaycast"
// surfaces and under its holder, drives the engine sound, cycles the camera mounts,
// pauses, and owns the level's outcome (Win, Lose, EndLevel, Restart, Menu) and the
// bucket's dig with its cool-down.
//
// The level starts frozen (time scale 0) until the first Pause(). Once won, a later
// Lose only logs: a delivered container pushed into an obstacle must not put a lose
// screen over a won level. Once lost, a later Win releases the controls but records
// nothing and shows no win panel.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/class_builder.h"
#include "engine/input/key_bindings.h"
#include "engine/physics/ray_hit.h"
#include "engine/ui/slider.h"
#include "yard/joystick.h"

namespace crane {

class Main : public Behaviour, public KeyControlListener {
public:
    Handle<SceneObject> loadingText;
    int currentLevel = 0;
    int location = 0;
    float joystickAntiSensivity = 50.0f;  // joystick x per degree per physics step
    float armsAntiSensivity = 10.0f;      // arm slider per degree per physics step
    float hookAntiSensivity = 25.0f;      // hook slider per world unit per frame
    Handle<ui::Slider> bucket_slider;     // the hook slider; rests at 0
    bool bucket_slider_pressed = false;
    Handle<SceneObject> win_button;
    std::vector<Handle<Transform>> cameraPositions;
    int current_cam_pos = 0;
    std::vector<Handle<SceneObject>> gameGUI;
    std::vector<Handle<SceneObject>> pauseGUI;
    Handle<Joystick> crane_joystick;
    Handle<Transform> bucket;
    bool bucket_filled = false;  // earth in the bucket or a container on the hook
    bool can_dig = false;        // true from start; false while a dig cools down
    Handle<SceneObject> loseScreen;
    Handle<Transform> hook_holder;
    Handle<Transform> hook;
    float hook_y = 0.0f;
    Handle<ui::Slider> holder_slider;  // the arm slider; rests at 0
    bool holder_slider_pressed = false;
    Handle<SceneObject> ambient;
    Handle<audio::AudioSource> crane_sound;  // found on this object at start
    Handle<Transform> body;
    Vec3 bodyStartRotation{0, 0, 0};
    Handle<Transform> arm1;
    Vec3 arm1StartRotation{0, 0, 0};
    float minArm1Rotation = 30.0f;
    float maxArm1Rotation = 80.0f;
    float minHookY = 2.0f;       // the floor under the hook, found each frame
    float hookYOffset = 1.0f;    // the hook stops this far under its holder
    float minContainerY = 2.0f;  // clearance over the floor while loaded

    static constexpr int play_scene_index = 1;
    static constexpr int menu_scene_index = 0;
    static constexpr float dig_reach = 0.5f;        // the bucket digs when this near the terrain
    static constexpr float dig_crater_size = 4.0f;  // metres
    static constexpr double dig_cool_down = 2.0;    // scaled seconds
    static constexpr float floor_probe_lift = 0.01f;  // the floor ray starts this far over the hook

    void Win();
    void Lose();
    void AbandonControls();
    void EndLevel();
    void Restart();
    void Menu();
    void Pause();
    void Cam();
    void OnBucketSliderDown();
    void OnBucketSliderUp();
    void OnHolderSliderDown();
    void OnHolderSliderUp();
    // The bucket is in dig_place: digs a crater under it once, if it is close enough
    // to the terrain, empty and cooled down.
    void Dig(SceneObject& dig_place);
    Routine digDropPause();

    // Win ran in this scene.
    bool won() const { return won_; }
    // Lose ran in this scene, before any win.
    bool lost() const { return lost_; }

    // The keyboard's stand-ins for a finger: "slew" holds the joystick's knob out to a
    // side, "arm" and "hook" hold their slider at an end; 0 lets go. A control that a
    // finger could not reach now (hidden, or under a panel) does not answer.
    void on_key_control(const std::string& control, float value) override;

    void on_start() override;
    void on_physics_step() override;
    void on_frame() override;

    static void describe(ClassBuilder<Main>& c);

private:
    void put_camera_on_mount();
    float hook_slider_value() const;
    float arm_slider_value() const;

    void key_slider(ui::Slider* slider, bool& pressed, bool& by_key, float value);

    bool won_ = false;
    bool lost_ = false;
    bool arm_by_key_ = false;
    bool hook_by_key_ = false;
    std::vector<RayHit> hits_;  // kept between frames to spare an allocation
};

}  // namespace crane
