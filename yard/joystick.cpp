/*
 * Turns a finger or keys into input, which is the knob's local offset from its parent. Both
 * sources move the knob through Drag, and on_frame reads input back from it, so input fades out
 * while a released knob glides home. finger_ holds the owning pointer, or -1 for none, and a
 * finger takes precedence over keys.
 */
#include "yard/joystick.h"

#include <algorithm>

#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(Joystick)

void Joystick::Down() { isPressed = true; }

void Joystick::Up() { isPressed = false; }

void Joystick::on_pointer_down(const ui::PointerEvent& e) {
    if (isPressed && finger_ >= 0) return;  // held by another finger
    finger_ = e.pointer_id;
    // The finger takes over the press, so keys going idle later will not release it.
    key_held_ = false;
    Down();
}

void Joystick::on_pointer_up(const ui::PointerEvent& e) {
    if (finger_ >= 0 && e.pointer_id != finger_) return;
    finger_ = -1;
    Up();
}

void Joystick::on_pointer_drag(const ui::PointerEvent& e) {
    if (finger_ >= 0 && e.pointer_id != finger_) return;
    Drag(e);
}

void Joystick::Drag(const ui::PointerEvent& eventData) {
    const Transform* base = transform().parent();
    const Vec3 centre3 = base ? base->position() : Vec3(0, 0, 0);
    const Vec2 c(centre3.x, centre3.y);
    const Vec2 p = eventData.position;
    Vec2 d = p - c;
    // The radius follows the screen, so it changes when the phone turns.
    const float r = radius_of_width * static_cast<float>(world().screen_width());
    // Outside the circle the knob stays on the rim in the same direction: with r 100 an offset of
    // (300, 400) becomes (60, 80).
    if (glm::dot(d, d) > r * r) {
        d = glm::normalize(d);
        const Vec2 on_circle = c + d * r;
        transform().set_position(Vec3(on_circle, 0));
    } else {
        transform().set_position(Vec3(p, 0));
    }
}

void Joystick::key_push(Vec2 direction) {
    if (finger_ >= 0) return;
    if (direction == Vec2(0, 0)) {
        // Only a press made by keys is released here.
        if (key_held_) Up();
        key_held_ = false;
        return;
    }
    key_held_ = true;
    Down();
    const Transform* base = transform().parent();
    const Vec3 c = base ? base->position() : Vec3(0, 0, 0);
    const float r = radius_of_width * static_cast<float>(world().screen_width());
    const Vec2 at = Vec2(c.x, c.y) + glm::clamp(direction, Vec2(-1, -1), Vec2(1, 1)) * r;
    // A diagonal push of (1, 1) lies 1.41 r out, and Drag brings it back to the rim.
    Drag(ui::PointerEvent{-1, at, at, {0, 0}});
}

void Joystick::on_frame() {
    if (!isPressed) {
        const float t = return_rate * static_cast<float>(world().time().frame_delta);
        transform().set_local_position(blend(transform().local_position(), Vec3(0, 0, 0), t));
    }
    const Vec3 local = transform().local_position();
    input = Vec2(local.x, local.y);
}

}  // namespace crane
