/*
 * Sorts one SDL event per call and keeps no state of its own between calls. Mouse and finger
 * positions are converted to engine pixels before they go to the router, which pairs each release
 * with its press. Quit and size changes go straight to the world, while whatever the window's
 * owner has to act on comes back in the returned requests.
 */
#include "engine/host/window_input.h"

#include <SDL2/SDL_touch.h>

#include "engine/core/world.h"

namespace crane::host {

// In an 800x600 window with a 1600x1200 drawable both scales are 2, so (400, 0) becomes (800,
// 1199). A window side of zero uses scale 1 instead of dividing by it.
Vec2 window_to_screen(Vec2 p, PixelSize window, PixelSize drawable) {
    const float sx = window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1.0f;
    const float sy = window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1.0f;
    return {p.x * sx, static_cast<float>(drawable.height - 1) - p.y * sy};
}

// Scaling by size minus one keeps 1.0 on the last pixel: at width 1600, x = 1 gives 1599, not
// 1600.
Vec2 touch_to_screen(Vec2 n, PixelSize drawable) {
    const Vec2 c = glm::clamp(n, 0.0f, 1.0f);
    return {c.x * static_cast<float>(drawable.width - 1), static_cast<float>(drawable.height - 1) * (1.0f - c.y)};
}

WindowRequests handle_window_event(InputRouter& input, const SDL_Event& e, PixelSize window, PixelSize drawable) {
    World& world = input.world();
    WindowRequests r;
    // SDL_Event is a union, so these run only inside the cases whose member they read.
    auto button_at = [&] { return window_to_screen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, window, drawable); };
    auto finger_at = [&] { return touch_to_screen({e.tfinger.x, e.tfinger.y}, drawable); };
    switch (e.type) {
    case SDL_QUIT: world.request_quit(); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: world.request_quit(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: input.set_focus(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: input.set_focus(true); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // One change can arrive as both event types; comparing with the world's size keeps the
            // second from reporting another resize.
            if (drawable.width > 0 && drawable.height > 0 &&
                (drawable.width != world.screen_width() || drawable.height != world.screen_height())) {
                world.set_screen_size(drawable.width, drawable.height);
                r.resized = true;
            }
            break;
        default: break;
        }
        break;
    // SDL's mouse copies of fingers are not a second pointer.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) input.mouse_down(button_at());
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            input.mouse_drag(window_to_screen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, window, drawable));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) input.mouse_up(button_at());
        break;
    case SDL_FINGERDOWN: input.finger_down(e.tfinger.fingerId, finger_at()); break;
    case SDL_FINGERMOTION: input.finger_drag(e.tfinger.fingerId, finger_at()); break;
    case SDL_FINGERUP: input.finger_up(e.tfinger.fingerId, finger_at()); break;
    case SDL_KEYDOWN:
        // This comes before the F11 test, so holding F11 down asks for the toggle once.
        if (e.key.repeat) break;
        if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
            r.toggle_fullscreen = true;
            break;
        }
        input.key_down(e.key.keysym.scancode);
        break;
    case SDL_KEYUP: input.key_up(e.key.keysym.scancode); break;
    default: break;
    }
    return r;
}

}  // namespace crane::host
