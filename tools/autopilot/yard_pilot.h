#pragma once
// Works a crane-yard level's crane through its on-screen controls alone, as a player
// would: pointer drags on the slewing joystick's knob, presses held on the hook and arm
// sliders. It hooks the waiting container, lifts it clear of everything in the yard,
// swings it over the shown drop place, lets it calm and lowers it in, then the next.
// It looks only at what is on screen: where objects stand and how big they are. On a
// digging level it fills the bucket at the dig place and empties it over the truck.
#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace crane {

class World;
class Main;

class YardPilot {
public:
    // careless: carries loads just over the ground and swings at full joystick.
    explicit YardPilot(World& world, bool careless = false);

    bool ready(std::string& why) const;
    bool won() const;
    bool lost() const;
    // Works the controls for the coming frame.
    void step();
    // Lets go of every control.
    void release();
    int delivered() const { return delivered_; }
    // Loads emptied into a truck on a digging level.
    int dug() const;
    // One finger on one control at a time, as a script's single pointer works them.
    void set_one_finger(bool on) { one_finger_ = on; }
    // Where pointer events go instead of straight to the UI (phase "down", "drag", "up").
    using PointerSink = std::function<void(const char* phase, int finger, Vec2 at)>;
    void set_pointer_sink(PointerSink sink) { sink_ = std::move(sink); }
    std::string describe() const;
    const std::string& phase() const { return phase_; }
    // Whether the pilot ever works in a phase of this name (to_container, lower, lift,
    // carry, descend, rise; dig_to_place, dig_lower, dig_lift, dig_to_truck).
    static bool is_phase(const std::string& name);

private:
    struct Polar {
        float angle = 0;   // degrees about the crane's slewing axis
        float radius = 0;  // horizontal distance from it
    };
    Polar polar_of(Vec3 p) const;
    SceneObject* waiting_container() const;
    SceneObject* open_drop_place() const;
    float carry_height() const;
    // Pointer work: the knob pulled this far across, a slider held at this value.
    void knob(float dx);
    void slider(int pointer, SceneObject* s, float value, bool& held, float& at);
    // Slews and luffs the hook over p; true once it is there.
    bool steer_over(Vec3 p, float tolerance, float max_knob);
    void hold_height(float y, float gain = 0.6f);
    bool pointer(const char* phase, int finger, Vec2 at);
    // Applies this frame's wishes; with one finger only the held control's, or the first.
    void apply();
    void step_phase();
    // A digging level: the bucket filled at the dig place and emptied over the truck.
    SceneObject* active_dig_place() const;
    SceneObject* active_truck() const;
    void step_dig(SceneObject& place, SceneObject& truck);

    World& world_;
    Main* main_ = nullptr;
    Handle<SceneObject> knob_, hook_slider_, arm_slider_, load_;
    bool careless_ = false;
    bool one_finger_ = false;
    PointerSink sink_;
    // This frame's wishes: knob offset in pixels, slider values.
    float want_knob_ = 0, want_hook_ = 0, want_arm_ = 0;
    bool knob_held_ = false, hook_held_ = false, arm_held_ = false;
    float hook_at_ = 0, arm_at_ = 0;
    int delivered_ = 0;
    float last_knob_ = 0, knob_at_ = 0;
    int still_frames_ = 0;
    int phase_frames_ = 0;
    std::string phase_ = "start";
};

}  // namespace crane
