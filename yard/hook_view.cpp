/*
 * Places and turns a camera mount at the start and again every frame, through aim(). The position
 * is first reset from the follow offset or the stored seat, so stepping back begins anew each
 * frame and does not add up. Then it aims below the hook if there is no guide, calls draw_back if
 * it may not turn, or else steps back and looks between hook and ground point.
 */
#include "yard/hook_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "yard/hook_guide.h"

namespace crane {

CRANE_CLASS(HookView)

void HookView::on_start() {
    seat_ = transform().local_position();
    seat_turn_ = transform().local_rotation();
    aim();
}

void HookView::on_frame() { aim(); }

namespace {

// The share of the camera's vertical view the hook and its ground point may take.
constexpr float fill = 0.8f;
constexpr float back_step = 0.5f;
constexpr int back_steps = 80;

float angle_between(const Vec3& a, const Vec3& b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

}  // namespace

void HookView::aim() {
    const Transform* t = target.get();
    if (!t) return;
    const Vec3 hook_at = t->position();
    const Transform* c = crane.get();
    if (follow && c) {
        Vec3 out = hook_at - c->position();
        out.y = 0;
        const float len = std::hypot(out.x, out.z);
        // Straight over the mast there is no outward; keep the last heading.
        if (len > 0.01f) heading_ = out / len;
        // A quarter turn of the heading about y: (0, 0, 1) gives (1, 0, 0). The default offset
        // puts the mount 12 units back towards the crane and 6 up.
        const Vec3 side(heading_.z, 0, -heading_.x);
        transform().set_position(hook_at + heading_ * offset.z + Vec3(0, offset.y, 0) + side * offset.x);
    } else {
        transform().set_local_position(seat_);
    }
    const HookGuide* g = guide.get();
    if (!g) {
        const Vec3 sight = hook_at - Vec3(0, lookBelow, 0) - transform().position();
        if (glm::dot(sight, sight) > 1e-6f) transform().set_rotation(quat_look_rotation(sight));
        return;
    }
    const Vec3 ground = g->ground_point();
    if (!turn) {
        draw_back(hook_at, ground);
        return;
    }
    Vec3 eye = transform().position();
    Vec3 away = eye - hook_at;
    away.y = 0;
    // Straight above or below the hook there is no level direction to retreat in, so it backs off
    // against the heading.
    if (glm::dot(away, away) < 1e-6f) away = -heading_;
    away = glm::normalize(away);
    const Camera* camera = Camera::find_main(world());
    const float room = (camera ? camera->field_of_view() : 60.0f) * fill * 3.14159265f / 180.0f;
    // At most 80 steps of 0.5, so the eye moves no more than 40 units even if the two never fit. A
    // 60 degree view allows 48 degrees between them.
    for (int i = 0; i < back_steps && angle_between(hook_at - eye, ground - eye) > room; ++i) eye += away * back_step;
    transform().set_position(eye);
    const Vec3 up = hook_at - eye, down = ground - eye;
    if (glm::dot(up, up) < 1e-6f || glm::dot(down, down) < 1e-6f) return;
    // Two unit vectors add up to their bisector; opposite ones cancel, and the rotation is then
    // left alone.
    const Vec3 sight = glm::normalize(up) + glm::normalize(down);
    if (glm::dot(sight, sight) > 1e-6f) transform().set_rotation(quat_look_rotation(sight));
}

void HookView::draw_back(const Vec3& hook_at, const Vec3& ground) {
    // Restored first, since the view test and the retreat direction below are both read from this
    // rotation.
    transform().set_local_rotation(seat_turn_);
    const Camera* camera = Camera::find_main(world());
    const float up = std::tan((camera ? camera->field_of_view() : 60.0f) * 0.5f * 3.14159265f / 180.0f) * fill;
    const float w = static_cast<float>(world().screen_width()), h = static_cast<float>(world().screen_height());
    const float across = up * (h > 0 ? w / h : 1.0f);
    const Quat back_turn = glm::inverse(transform().rotation());
    const Vec3 start = transform().position(), forward = transform().forward();
    const auto seen = [&](const Vec3& eye, const Vec3& p) {
        const Vec3 v = back_turn * (p - eye);
        // Points behind the eye or less than 0.3 ahead fail at once. For a 60 degree view up is
        // 0.577 * 0.8 = 0.46, so a point 10 ahead may lie 4.6 above or below the middle.
        return v.z > 0.3f && std::abs(v.y) < up * v.z && std::abs(v.x) < across * v.z;
    };
    Vec3 eye = start;
    for (int i = 0; i < back_steps && !(seen(eye, hook_at) && seen(eye, ground)); ++i) eye -= forward * back_step;
    transform().set_position(eye);
}

}  // namespace crane
