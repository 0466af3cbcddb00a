#include "engine/input/input_router.h"

#include <algorithm>

#include "engine/audio/audio_mixer.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace crane {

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

void InputRouter::mouse_down(Vec2 at) {
    mouse_down_ = true;
    down(0, at);
}

void InputRouter::mouse_drag(Vec2 at) {
    if (mouse_down_) drag(0, at);
}

void InputRouter::mouse_up(Vec2 at) {
    if (!mouse_down_) return;
    mouse_down_ = false;
    up(0, at);
}

void InputRouter::finger_down(std::int64_t finger, Vec2 at) {
    // Without multi-touch a finger landing while another pointer is down is not there
    // at all: it presses nothing, in the UI or the scene.
    if (!world_.system<ui::UiSystem>().multi_touch() && pointers_down() > 0) return;
    // The smallest pointer id no other finger holds.
    int id = 1;
    for (bool taken = true; taken; ++id) {
        taken = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second.id == id; });
        if (!taken) break;
    }
    fingers_[finger] = {id, at};
    down(id, at);
}

void InputRouter::finger_drag(std::int64_t finger, Vec2 at) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    it->second.at = at;
    drag(it->second.id, at);
}

void InputRouter::finger_up(std::int64_t finger, Vec2 at) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    const int id = it->second.id;
    fingers_.erase(it);
    up(id, at);
}

void InputRouter::key_down(SDL_Scancode key) {
    if (keyboard_.key_down(key, world_) == KeyboardState::Outcome::pause_fallback) toggle_pause();
}

void InputRouter::key_up(SDL_Scancode key) { keyboard_.key_up(key, world_); }

}  // namespace crane
