#pragma once
// SDL's events into the world: the mouse (pointer 0) and each finger (pointers 1, 2, ...
// in the order they land; with the UI's multi-touch off, only while no other pointer is
// down) go to the UI dispatcher, and a press that no UI takes
// presses the 3D object under it through the main camera; keys go through the key
// bindings; closing the window asks the game to quit; losing focus pauses the time
// scale (and lets every key and pointer go) until focus comes back; a new size reaches
// the world's screen size.
//
// Window coordinates have the origin at the top-left with y down; the engine's screen
// pixels have it at the bottom-left with y up.
#include <map>

#include <SDL2/SDL_events.h>

#include "engine/core/math.h"
#include "engine/render/key_bindings.h"
#include "engine/render/render_window.h"

namespace crane {
class World;
}

namespace crane::render {

// A point in window coordinates (top-left origin) as engine screen pixels of a drawable
// of the given size (bottom-left origin): pixel rows count up from the bottom, so the
// window's top row is drawable.height - 1.
Vec2 window_to_screen(Vec2 window_point, PixelSize window, PixelSize drawable);
// A finger's normalised position (0..1 from the top-left) as engine screen pixels.
Vec2 touch_to_screen(Vec2 normalised, PixelSize drawable);

class InputRouter {
public:
    InputRouter(World& world, KeyBindings bindings);

    struct Requests {
        bool toggle_fullscreen = false;
        bool resized = false;
    };
    // window: the window's size in its own coordinates; drawable: in pixels.
    Requests handle(const SDL_Event& e, PixelSize window, PixelSize drawable);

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
    Vec2 mouse_at_{0, 0};
    struct Finger {
        int id;
        Vec2 at;
    };
    std::map<SDL_FingerID, Finger> fingers_;
    bool focus_paused_ = false;
    double focus_saved_scale_ = 1;
    bool key_paused_ = false;
    double key_saved_scale_ = 1;
};

}  // namespace crane::render
