/*
 * Holds the default key table, the help text built from it, and the state that turns key presses
 * into game input. Key presses and releases first update the list of held keys, then recompute
 * each bound axis or control from that whole list, so the order matters. Button keys instead
 * search the scene at the moment of the press, and nothing about them is remembered for the
 * release.
 */
#include "engine/input/key_bindings.h"

#include <algorithm>
#include <map>

#include <SDL2/SDL_keyboard.h>

#include "engine/core/name_registry.h"
#include "engine/core/world.h"
#include "engine/input/hold_button.h"
#include "engine/input/onscreen_joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_box.h"

namespace crane {

KeyBindings KeyBindings::crane_defaults() {
    KeyBindings b;
    b.axes = {
        {SDL_SCANCODE_W, "Vertical2", 1, "trolley or boom forward"},
        {SDL_SCANCODE_UP, "Vertical2", 1, "trolley or boom forward"},
        {SDL_SCANCODE_S, "Vertical2", -1, "trolley or boom back"},
        {SDL_SCANCODE_DOWN, "Vertical2", -1, "trolley or boom back"},
        {SDL_SCANCODE_D, "Horizontal2", 1, "turn right"},
        {SDL_SCANCODE_RIGHT, "Horizontal2", 1, "turn right"},
        {SDL_SCANCODE_A, "Horizontal2", -1, "turn left"},
        {SDL_SCANCODE_LEFT, "Horizontal2", -1, "turn left"},
        {SDL_SCANCODE_E, "Moving", 1, "drive forward"},
        {SDL_SCANCODE_Q, "Moving", -1, "drive back"},
        {SDL_SCANCODE_R, "VerticalHookPosition", 1, "hook up"},
        {SDL_SCANCODE_F, "VerticalHookPosition", -1, "hook down"},
    };
    b.buttons = {
        // Pausing first; paused, the pause button is gone and the resume button answers.
        {SDL_SCANCODE_SPACE, {"PausePressed", "ButtonStartPressed"}, "pause / resume", true},
        {SDL_SCANCODE_P, {"PausePressed", "ButtonStartPressed"}, "pause / resume", true},
        {SDL_SCANCODE_C, {"Button_Camera"}, "next camera", false},
    };
    return b;
}

// Keys with the same purpose merge into one line, as in "W / Up: trolley or boom forward". The
// list is searched in order rather than kept in a map so that lines stay in table order.
std::vector<std::string> KeyBindings::help_lines(const std::function<bool(const std::string&)>& axis_shown) const {
    std::vector<std::pair<std::string, std::string>> lines;  // purpose, keys
    auto add = [&](const std::string& purpose, SDL_Scancode key) {
        const std::string name = SDL_GetScancodeName(key);
        for (auto& [p, keys] : lines)
            if (p == purpose) {
                keys += " / " + name;
                return;
            }
        lines.emplace_back(purpose, name);
    };
    for (const auto& a : axes)
        if (!axis_shown || axis_shown(a.axis)) add(a.purpose, a.key);
    for (const auto& c : controls) add(c.purpose, c.key);
    for (const auto& k : buttons) add(k.purpose, k.key);
    add("full screen", SDL_SCANCODE_F11);
    std::vector<std::string> out;
    for (const auto& [purpose, keys] : lines) out.push_back(keys + ": " + purpose);
    return out;
}

std::vector<std::string> KeyBindings::help_lines_for(const World& world) const {
    std::vector<std::string> offered;
    // Hidden for a moment (a tutorial, a pause) still counts: the motion is the crane's.
    world.visit_objects([&](SceneObject& o) {
        if (const auto* j = o.get_component<OnScreenJoystick>()) {
            offered.push_back(j->horizontal_axis);
            offered.push_back(j->vertical_axis);
        }
        if (const auto* h = o.get_component<HoldButton>()) offered.push_back(h->axis);
    });
    return help_lines([&](const std::string& axis) {
        // A world with no such controls gives an empty list, which must accept every axis or the
        // help would lose all its motion keys.
        return offered.empty() || std::find(offered.begin(), offered.end(), axis) != offered.end();
    });
}

// The loop reads the member because the parameter has already been moved from.
KeyboardState::KeyboardState(KeyBindings bindings) : bindings_(std::move(bindings)) {
    for (const auto& a : bindings_.axes)
        NameRegistry::instance().check(NameKind::axis, a.axis,
                                       std::string("key binding ") + SDL_GetScancodeName(a.key));
}

bool KeyboardState::held(SDL_Scancode key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }

// Summing afresh from the held keys means nothing can drift: W and Up give 2, clamped to 1, and
// letting go of W still leaves 1. W with S gives 0.
void KeyboardState::write_axis(const std::string& axis, World& world) const {
    float v = 0;
    for (const auto& a : bindings_.axes)
        if (a.axis == axis && held(a.key)) v += a.value;
    world.axes().set(axis, std::clamp(v, -1.0f, 1.0f));
}

void KeyboardState::tell_control(const std::string& control, World& world) const {
    float v = 0;
    for (const auto& c : bindings_.controls)
        if (c.control == control && held(c.key)) v += c.value;
    v = std::clamp(v, -1.0f, 1.0f);
    // Listeners may change the scene: gather them first, call each one still there.
    std::vector<Handle<Component>> listeners;
    world.visit_objects([&](SceneObject& o) {
        for (const auto& c : o.components())
            if (dynamic_cast<KeyControlListener*>(c.get())) listeners.emplace_back(c.get());
    });
    for (const auto& h : listeners) {
        // An earlier listener may have destroyed or disabled this one, so the handle is looked up
        // again just before the call.
        Component* c = h.get();
        if (!c || !c->is_live()) continue;
        dynamic_cast<KeyControlListener*>(c)->on_key_control(control, v);
    }
}

// The order of operations is the priority: a later one is tried only when the earlier finds no
// reachable button. covered can be set by an earlier operation even though a later one succeeds,
// so look at the returned button first.
SceneObject* KeyboardState::find_button(World& world, const std::vector<std::string>& operations, bool* covered) {
    for (const auto& operation : operations)
        if (SceneObject* found = find_button(world, operation, covered)) return found;
    return nullptr;
}

bool KeyboardState::reachable(World& world, SceneObject& button) {
    const ui::RectBox* box = button.get_component<ui::RectBox>();
    if (!box) return true;
    auto& ui = world.system<ui::UiSystem>();
    // The box's rectangle and the raycast both depend on layout, so it is brought up to date
    // before either is used.
    ui.refresh_layout();
    const SceneObject* hit = ui.raycast(box->screen_rect().centre());
    if (!hit) return true;
    // The hit may be a child such as the button's label, so the walk goes up from it; reaching the
    // button counts as a hit on it.
    for (const SceneObject* o = hit; o; o = o->parent())
        if (o == &button) return true;
    return false;
}

SceneObject* KeyboardState::find_button(World& world, const std::string& operation, bool* covered) {
    // Returning from the visitor only skips one object, so this also serves as the flag that stops
    // later matches from replacing the first.
    SceneObject* found = nullptr;
    world.visit_objects([&](SceneObject& o) {
        if (found || !o.active_in_hierarchy()) return;
        const ui::Button* b = o.get_component<ui::Button>();
        if (!b || !b->is_live() || !b->interactable) return;
        // A disabled canvas anywhere above hides it.
        bool on_canvas = false;
        // Starts at the object itself and goes to the top: there must be at least one canvas, and
        // each one met must be live.
        for (const SceneObject* p = &o; p; p = p->parent()) {
            const ui::Canvas* c = p->get_component<ui::Canvas>();
            if (!c) continue;
            if (!c->is_live()) return;
            on_canvas = true;
        }
        if (!on_canvas) return;
        for (const auto& binding : b->on_click)
            if (binding.operation == operation) {
                if (!reachable(world, o)) {
                    // The search goes on after this, since another button with the same operation
                    // may be in the open.
                    if (covered) *covered = true;
                    return;
                }
                found = &o;
                return;
            }
    });
    return found;
}

KeyboardState::Outcome KeyboardState::key_down(SDL_Scancode key, World& world) {
    Outcome result = Outcome::unbound;
    // Keeps each key in the list once; a duplicate would count its value twice in the sums.
    if (!held(key)) held_.push_back(key);
    for (const auto& a : bindings_.axes)
        if (a.key == key) {
            write_axis(a.axis, world);
            result = Outcome::axis;
        }
    for (const auto& c : bindings_.controls)
        if (c.key == key) {
            tell_control(c.control, world);
            result = Outcome::control;
        }
    // A binding that finds no button, covered or not, and does not pause lets the loop try the
    // next one for this key. A pressed button returns at once, whatever axis or control was
    // written above.
    for (const auto& k : bindings_.buttons) {
        if (k.key != key) continue;
        bool covered = false;
        if (SceneObject* button = find_button(world, k.operations, &covered)) {
            world.system<ui::UiSystem>().press_button(*button);
            return Outcome::button;
        }
        // A covered button is the game saying not now: the key does nothing.
        if (covered) return Outcome::covered;
        if (k.pauses) return Outcome::pause_fallback;
    }
    return result;
}

// A key that is not held, such as one let go after release_all already dropped it, must not write
// its axis again over an on-screen control. The key leaves the list before the sums are redone, or
// it would still count.
void KeyboardState::key_up(SDL_Scancode key, World& world) {
    if (!held(key)) return;
    std::erase(held_, key);
    for (const auto& a : bindings_.axes)
        if (a.key == key) write_axis(a.axis, world);
    for (const auto& c : bindings_.controls)
        if (c.key == key) tell_control(c.control, world);
}

void KeyboardState::release_all(World& world) {
    // key_up erases from held_, so the loop runs over a copy.
    const auto keys = held_;
    for (SDL_Scancode k : keys) key_up(k, world);
}

}  // namespace crane
