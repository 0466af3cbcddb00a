#pragma once
// An on-screen joystick: the knob is this UI object, usually on a background that is its
// parent. Dragging the knob moves it with the finger, up to radius from where it rests,
// and writes the drag as two virtual axes in -1..1 (right and up positive). Let go, it
// springs back to rest and both axes read 0.
//
// Scene fields: "horizontal_axis" ("Horizontal"), "vertical_axis" ("Vertical"); an empty
// name leaves that axis alone. "radius" (100) is in the parent's units, so it scales
// with the canvas like the artwork does. The object needs a RectBox and a raycast
// target (an Image) to be pressed.
//
// One finger drives it at a time; a second finger on the same knob is ignored until the
// first lets go. Fingers on other controls go their own way.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_listener.h"

namespace crane {

template <class C>
class ClassBuilder;

class OnScreenJoystick : public Component, public ui::PointerListener {
public:
    std::string horizontal_axis = "Horizontal";
    std::string vertical_axis = "Vertical";
    float radius = 100.0f;

    bool held() const { return pointer_ >= 0; }
    // The knob's pull now, each component in -1..1; (0, 0) at rest.
    Vec2 value() const { return value_; }

    void on_disable() override { release(); }
    void on_pointer_down(const ui::PointerEvent& e) override;
    void on_pointer_drag(const ui::PointerEvent& e) override;
    void on_pointer_up(const ui::PointerEvent& e) override;

    static void describe(ClassBuilder<OnScreenJoystick>& c);

private:
    // A screen point in the units the knob moves in (its parent's).
    Vec2 to_parent_units(Vec2 screen) const;
    void pull(Vec2 offset);
    void write_axes();
    void release();

    int pointer_ = -1;
    Vec2 rest_{0, 0};        // the knob's anchored position when it was taken
    Vec2 press_{0, 0};       // where the finger went down, in parent units
    Vec2 value_{0, 0};
};

}  // namespace crane
