/*
 * Follows one pointer from press to release, working in the parent's units throughout. The press
 * records where the knob rests and where the finger landed; each drag is measured from that
 * landing point, so the knob does not jump to the finger. Both axes are written on each pull and
 * once more on release.
 */
#include "engine/input/onscreen_joystick.h"

#include <cmath>

#include "engine/core/class_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_box.h"

namespace crane {

CRANE_CLASS_NAMED(OnScreenJoystick, "OnScreenJoystick")

Vec2 OnScreenJoystick::to_parent_units(Vec2 screen) const {
    const Transform* parent = transform().parent();
    if (!parent) return screen;
    // The knob's own depth is used so that the point converted lies level with it.
    const Vec3 p = parent->point_to_local(Vec3(screen.x, screen.y, transform().position().z));
    return {p.x, p.y};
}

void OnScreenJoystick::on_pointer_down(const ui::PointerEvent& e) {
    if (held()) return;  // a second finger on a knob already taken
    pointer_ = e.pointer_id;
    // Must be read before pull, which moves the box relative to it.
    if (const auto* box = object().get_component<ui::RectBox>()) rest_ = box->anchored_position;
    press_ = to_parent_units(e.position);
    pull({0, 0});
}

void OnScreenJoystick::on_pointer_drag(const ui::PointerEvent& e) {
    if (e.pointer_id != pointer_) return;
    pull(to_parent_units(e.position) - press_);
}

void OnScreenJoystick::on_pointer_up(const ui::PointerEvent& e) {
    if (e.pointer_id == pointer_) release();
}

// With radius 100, an offset of (300, 400) has length 500 and is cut to (60, 80), giving the value
// (0.6, 0.8).
void OnScreenJoystick::pull(Vec2 offset) {
    // A zero or negative radius (a scene slip) would divide by zero: such a knob stays put.
    if (!(radius > 0) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) offset = {0, 0};
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (length > radius) offset *= radius / length;
    value_ = radius > 0 ? offset / radius : Vec2(0, 0);
    if (auto* box = object().get_component<ui::RectBox>()) box->anchored_position = rest_ + offset;
    write_axes();
}

void OnScreenJoystick::write_axes() {
    InputAxes& axes = world().axes();
    if (!horizontal_axis.empty()) axes.set(horizontal_axis, value_.x);
    if (!vertical_axis.empty()) axes.set(vertical_axis, value_.y);
}

void OnScreenJoystick::release() {
    // Disabling a knob nobody holds stops here, leaving its axes and position untouched.
    if (!held()) return;
    pointer_ = -1;
    value_ = {0, 0};
    if (auto* box = object().get_component<ui::RectBox>()) box->anchored_position = rest_;
    write_axes();
}

void OnScreenJoystick::describe(ClassBuilder<OnScreenJoystick>& c) {
    c.field("horizontal_axis", &OnScreenJoystick::horizontal_axis)
        .names(NameKind::axis)
        .field("vertical_axis", &OnScreenJoystick::vertical_axis)
        .names(NameKind::axis)
        .field("radius", &OnScreenJoystick::radius);
}

}  // namespace crane
