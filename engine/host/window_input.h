#pragma once
// SDL's events from the window into the world: pointers and keys, turned into screen
// pixels, go to the input router (engine/input/input_router.h); closing the window asks
// the game to quit; focus reaches the router; a new size reaches the world's screen size;
// F11 asks for full screen. Key repeats are not presses.
//
// Window coordinates have the origin at the top-left with y down; the engine's screen
// pixels have it at the bottom-left with y up.
#include <SDL2/SDL_events.h>

#include "engine/core/math.h"
#include "engine/input/input_router.h"
#include "engine/host/render_window.h"

namespace crane::host {

// A point in window coordinates (top-left origin) as engine screen pixels of a drawable
// of the given size (bottom-left origin): pixel rows count up from the bottom, so the
// window's top row is drawable.height - 1.
Vec2 window_to_screen(Vec2 window_point, PixelSize window, PixelSize drawable);
// A finger's normalised position (0..1 from the top-left) as engine screen pixels.
Vec2 touch_to_screen(Vec2 normalised, PixelSize drawable);

struct WindowRequests {
    bool toggle_fullscreen = false;
    bool resized = false;
};

// window: the window's size in its own coordinates; drawable: in pixels.
WindowRequests handle_window_event(InputRouter& input, const SDL_Event& e, PixelSize window, PixelSize drawable);

}  // namespace crane::host
