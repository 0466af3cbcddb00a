#pragma once
// Pointers and keys, in screen pixels and scancodes, into the world: the mouse (pointer
// 0) and each finger (pointers 1, 2, ... in the order they land; with the UI's
// multi-touch off, only while no other pointer is down) go to the UI dispatcher, and a
// press that no UI takes presses the 3D object under it through the main camera (the
// physics world's ray); a click the UI takes plays the click sound; keys go through the
// key bindings; losing focus pauses the time scale (and lets every key and pointer go)
// until focus comes back. The window's events reach it through the host's window_input.h.
#include <cstdint>
#include <map>

#include <SDL2/SDL_scancode.h>

#include "engine/core/math.h"
#include "engine/input/key_bindings.h"

namespace crane {

class World;

class InputRouter {
public:
    InputRouter(World& world, KeyBindings bindings);

    World& world() { return world_; }

    // Screen pixels (bottom-left origin). A drag or release without its press does nothing.
    void mouse_down(Vec2 at);
    void mouse_drag(Vec2 at);
    void mouse_up(Vec2 at);
    // A finger by the device's own id.
    void finger_down(std::int64_t finger, Vec2 at);
    void finger_drag(std::int64_t finger, Vec2 at);
    void finger_up(std::int64_t finger, Vec2 at);
    // A key going down (not its repeats) and up.
    void key_down(SDL_Scancode key);
    void key_up(SDL_Scancode key);

    // Pauses (time scale 0, keys and pointers let go) or resumes with the scale it had.
    void set_focus(bool focused);
    bool paused_for_focus() const { return focus_paused_; }
    bool paused_by_key() const { return key_paused_; }
    KeyboardState& keyboard() { return keyboard_; }
    const KeyboardState& keyboard() const { return keyboard_; }
    // Pointers down now (mouse and fingers).
    std::size_t pointers_down() const { return fingers_.size() + (mouse_down_ ? 1 : 0); }

private:
    void down(int id, Vec2 at);
    void drag(int id, Vec2 at);
    void up(int id, Vec2 at);
    void release_pointers();
    void toggle_pause();

    World& world_;
    KeyboardState keyboard_;
    bool mouse_down_ = false;
    struct Finger {
        int id;
        Vec2 at;
    };
    std::map<std::int64_t, Finger> fingers_;
    bool focus_paused_ = false;
    double focus_saved_scale_ = 1;
    bool key_paused_ = false;
    double key_saved_scale_ = 1;
};

}  // namespace crane
