#pragma once
// The yard crane's touch joystick: the knob, a child of its base on the screen overlay.
// A drag puts the knob under the finger, held to a circle of 0.08 x the screen width
// around the base; released, it eases back to the base by 20 x the frame's scaled time
// each frame. input is the knob's local offset from the base, refreshed each frame,
// so it eases back with the knob instead of dropping to zero.
//
// The knob's own pointer events drive it (down: Down, up: Up, drag: Drag); Down and Up
// are operations too, for scenes that bind them elsewhere. The finger that took the knob
// owns it until that finger lifts: other fingers pressing, dragging or lifting on it are
// ignored meanwhile. Up from the code (the controls abandoned) releases it whoever
// holds it; that finger still owns it until it lifts, and another finger may take it. The knob needs a RectBox
// and a raycast target (an Image) to be pressed. A key may hold it instead (key_push),
// as a finger dragging it to its circle would; a finger landing on it takes it over.
#include "engine/core/class_builder.h"
#include "engine/ui/pointer_listener.h"

namespace crane {

class Joystick : public Behaviour, public ui::PointerListener {
public:
    Vec2 input{0, 0};
    bool isPressed = false;

    static constexpr float radius_of_width = 0.08f;
    static constexpr float return_rate = 20.0f;

    void Down();
    void Up();
    // Only the pointer's screen position is used.
    void Drag(const ui::PointerEvent& eventData);

    // Holds the knob pushed to its circle along direction (-1..1 each way), or lets it go
    // with zero; nothing while a finger holds it.
    void key_push(Vec2 direction);

    void on_frame() override;
    void on_pointer_down(const ui::PointerEvent& e) override;
    void on_pointer_up(const ui::PointerEvent& e) override;
    void on_pointer_drag(const ui::PointerEvent& e) override;

    static void describe(ClassBuilder<Joystick>& c) {
        c.field("input", &Joystick::input)
            .field("isPressed", &Joystick::isPressed)
            .operation("Down", &Joystick::Down)
            .operation("Up", &Joystick::Up);
    }

private:
    int finger_ = -1;  // the pointer that took the knob, until it lifts
    bool key_held_ = false;
};

}  // namespace crane
