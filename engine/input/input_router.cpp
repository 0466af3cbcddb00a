#include "engine/render/input_router.h"

#include <algorithm>

#include <SDL2/SDL_touch.h>

#include "engine/audio/audio_mixer.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace crane::render {

Vec2 window_to_screen(Vec2 p, PixelSize window, PixelSize drawable) {
    const float sx = window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1.0f;
    const float sy = window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1.0f;
    return {p.x * sx, static_cast<float>(drawable.height - 1) - p.y * sy};
}

Vec2 touch_to_screen(Vec2 n, PixelSize drawable) {
    const Vec2 c = glm::clamp(n, 0.0f, 1.0f);
    return {c.x * static_cast<float>(drawable.width - 1), static_cast<float>(drawable.height - 1) * (1.0f - c.y)};
}

InputRouter::InputRouter(World& world, KeyBindings bindings) : world_(world), keyboard_(std::move(bindings)) {}

void InputRouter::down(int id, Vec2 at) {
    if (world_.system<ui::UiSystem>().pointer_down(id, at)) return;
    if (auto* physics = world_.find_system<PhysicsWorld>()) physics->press_at_screen(at);
}

void InputRouter::drag(int id, Vec2 at) { world_.system<ui::UiSystem>().pointer_drag(id, at); }

void InputRouter::up(int id, Vec2 at) {
    if (world_.system<ui::UiSystem>().pointer_up(id, at))
        if (auto* mixer = world_.find_system<audio::AudioMixer>()) mixer->play_once("click", 0.6f);
}

void InputRouter::release_pointers() {
    // Let go far off the screen: a press the player never finished is not a click.
    const Vec2 away(-1e6f, -1e6f);
    auto& ui = world_.system<ui::UiSystem>();
    if (mouse_down_) {
        mouse_down_ = false;
        ui.pointer_up(0, away);
    }
    const auto fingers = fingers_;
    fingers_.clear();
    for (const auto& [fid, f] : fingers) ui.pointer_up(f.id, away);
}

void InputRouter::set_focus(bool focused) {
    if (!focused && !focus_paused_) {
        focus_paused_ = true;
        focus_saved_scale_ = world_.time_scale();
        world_.set_time_scale(0);
        keyboard_.release_all(world_);
        release_pointers();
    } else if (focused && focus_paused_) {
        focus_paused_ = false;
        // No scaled time passed meanwhile, so the scale it had is the one to go on with.
        world_.set_time_scale(focus_saved_scale_);
    }
}

void InputRouter::toggle_pause() {
    if (!key_paused_) {
        key_paused_ = true;
        key_saved_scale_ = world_.time_scale();
        world_.set_time_scale(0);
    } else {
        key_paused_ = false;
        world_.set_time_scale(key_saved_scale_);
    }
}

InputRouter::Requests InputRouter::handle(const SDL_Event& e, PixelSize window, PixelSize drawable) {
    Requests r;
    switch (e.type) {
    case SDL_QUIT: world_.request_quit(); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: world_.request_quit(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: set_focus(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: set_focus(true); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            if (drawable.width > 0 && drawable.height > 0 &&
                (drawable.width != world_.screen_width() || drawable.height != world_.screen_height())) {
                world_.set_screen_size(drawable.width, drawable.height);
                r.resized = true;
            }
            break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouse_at_ = window_to_screen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, window, drawable);
        mouse_down_ = true;
        down(0, mouse_at_);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
        mouse_at_ = window_to_screen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, window, drawable);
        drag(0, mouse_at_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
        mouse_at_ = window_to_screen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, window, drawable);
        mouse_down_ = false;
        up(0, mouse_at_);
        break;
    case SDL_FINGERDOWN: {
        // Without multi-touch a finger landing while another pointer is down is not there
        // at all: it presses nothing, in the UI or the scene.
        if (!world_.system<ui::UiSystem>().multi_touch() && pointers_down() > 0) break;
        // The smallest pointer id no other finger holds.
        int id = 1;
        for (bool taken = true; taken; ++id) {
            taken = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second.id == id; });
            if (!taken) break;
        }
        const Vec2 at = touch_to_screen({e.tfinger.x, e.tfinger.y}, drawable);
        fingers_[e.tfinger.fingerId] = {id, at};
        down(id, at);
        break;
    }
    case SDL_FINGERMOTION: {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break;
        it->second.at = touch_to_screen({e.tfinger.x, e.tfinger.y}, drawable);
        drag(it->second.id, it->second.at);
        break;
    }
    case SDL_FINGERUP: {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break;
        const Finger f{it->second.id, touch_to_screen({e.tfinger.x, e.tfinger.y}, drawable)};
        fingers_.erase(it);
        up(f.id, f.at);
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
            r.toggle_fullscreen = true;
            break;
        }
        if (keyboard_.key_down(e.key.keysym.scancode, world_) == KeyboardState::Outcome::pause_fallback) toggle_pause();
        break;
    case SDL_KEYUP: keyboard_.key_up(e.key.keysym.scancode, world_); break;
    default: break;
    }
    return r;
}

}  // namespace crane::render
