#pragma once
// A subsystem that the world steps: physics, UI dispatch, sound. Kept out of core so
// the core knows nothing of Bullet or SDL.

namespace crane {

class World;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // First thing in a frame, before pending starts: results from other threads land here.
    virtual void frame_starting(double) {}
    // Before the behaviours' physics-step hooks.
    virtual void before_physics_step(double) {}
    // After them: simulate and hand out the contacts of the step.
    virtual void physics_step(double) {}
    // Once a frame, after frame hooks and scheduled work.
    virtual void after_frame() {}
    // The scene is about to be replaced (survivors stay).
    virtual void on_scene_unloading() {}
    // The game is quitting, after the behaviours heard it.
    virtual void on_quit() {}
};

}  // namespace crane
