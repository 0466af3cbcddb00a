#pragma once
// A subsystem that the world steps: physics, UI dispatch, sound. Kept out of core so
// the core knows nothing of Bullet or SDL.

namespace crane {

class World;

// The order the world runs its systems in, within each hook, whatever order they were
// first reached in. Every system names its phase.
enum class SystemPhase { physics, ui, ads, net, audio, prefs };

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual SystemPhase phase() const = 0;
    // First thing in a frame, before pending starts: results from other threads land here.
    virtual void frame_starting(double) {}
    // Before the behaviours' physics-step hooks.
    virtual void before_physics_step(double) {}
    // After them: simulate and hand out the contacts of the step.
    virtual void physics_step(double) {}
    // Once a frame, after frame hooks and scheduled work.
    virtual void after_frame() {}
    // Last in the frame, after destruction and any scene change, with the frame's
    // unscaled seconds.
    virtual void frame_end(double) {}
    // The scene is about to be replaced (survivors stay).
    virtual void on_scene_unloading() {}
    // The game quits, after every behaviour's on_quit.
    virtual void on_quit() {}
};

}  // namespace crane
