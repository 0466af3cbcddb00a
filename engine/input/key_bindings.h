#pragma once
// Keyboard stand-ins for the on-screen controls. A key bound to an axis holds that
// virtual axis at its value while it is down (two keys of one axis add up, clamped);
// the axis is written only when a key goes down or up, so an on-screen joystick on
// the same axis is not overwritten every frame. A key bound to operations presses the
// first live, interactable Button whose click list calls the first of them that has
// one, then the next..., as a click on it would; a button something else covers is
// not pressed (a key does what a finger could). With no such button at all, a pause key
// pauses the game's time itself. A key bound to a control tells the world's live
// KeyControlListeners the control's value (two keys of one control add up, clamped)
// when it goes down or up; what the control moves is the game's business.
#include <functional>
#include <string>
#include <vector>

#include <SDL2/SDL_scancode.h>

namespace crane {

class World;
class SceneObject;

struct AxisKey {
    SDL_Scancode key;
    std::string axis;
    float value;
    std::string purpose;  // for the help list: "hook up"
};

struct ButtonKey {
    SDL_Scancode key;
    std::vector<std::string> operations;
    std::string purpose;
    bool pauses = false;  // falls back to pausing time when no button answers
};

struct ControlKey {
    SDL_Scancode key;
    std::string control;
    float value;
    std::string purpose;
};

// A behaviour moved by control keys: told each change of a control's value, 0 when
// its keys are up.
class KeyControlListener {
public:
    virtual ~KeyControlListener() = default;
    virtual void on_key_control(const std::string& control, float value) = 0;
};

struct KeyBindings {
    std::vector<AxisKey> axes;
    std::vector<ButtonKey> buttons;
    std::vector<ControlKey> controls;

    // The crane game's table: W/S or Up/Down "Vertical2", A/D or Left/Right
    // "Horizontal2", Q/E "Moving", R/F "VerticalHookPosition", Space or P pause and
    // resume (a button calling PausePressed, else one calling ButtonStartPressed), C the
    // camera (a button calling Button_Camera), F11 fullscreen (the window's own).
    static KeyBindings crane_defaults();
    // One line per purpose: "W / Up: trolley in", for a help or pause panel; with
    // axis_shown, only the axis keys whose axis it accepts.
    std::vector<std::string> help_lines(const std::function<bool(const std::string& axis)>& axis_shown = {}) const;
    // The lines for the keys of motions the world's on-screen controls offer, shown or
    // hidden (a crane that cannot drive lists no drive keys); all when it has none.
    std::vector<std::string> help_lines_for(const World& world) const;
};

// The keys held now and what they write.
class KeyboardState {
public:
    // Logs each bound axis nobody declared, naming its key.
    explicit KeyboardState(KeyBindings bindings);

    // Returns what happened: nothing bound, an axis written, a control told, a button
    // pressed, its button covered (nothing done), or a pause key with no button to press
    // (the caller pauses).
    enum class Outcome { unbound, axis, control, button, covered, pause_fallback };
    Outcome key_down(SDL_Scancode key, World& world);
    void key_up(SDL_Scancode key, World& world);
    // Lets every key go (focus lost): their axes return to 0.
    void release_all(World& world);
    bool held(SDL_Scancode key) const;
    const KeyBindings& bindings() const { return bindings_; }

    // The button a key of these operations would press, or null. covered, if given, is
    // set when a matching button was there but something over it would take the press.
    static SceneObject* find_button(World& world, const std::vector<std::string>& operations,
                                    bool* covered = nullptr);
    static SceneObject* find_button(World& world, const std::string& operation, bool* covered = nullptr);

    // Whether a press at the object's box centre would reach it (or a child of it), not
    // something drawn over it; an object without a box, or with no UI there, counts.
    static bool reachable(World& world, SceneObject& object);

private:
    void write_axis(const std::string& axis, World& world) const;
    void tell_control(const std::string& control, World& world) const;

    KeyBindings bindings_;
    std::vector<SDL_Scancode> held_;
};

}  // namespace crane
