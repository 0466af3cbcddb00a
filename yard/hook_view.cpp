#include "yard/hook_view.h"

#include <cmath>

#include "engine/core/world.h"
#include "yard/hook_guide.h"

namespace crane {

CRANE_CLASS(HookView)

void HookView::on_start() { aim(); }
void HookView::on_frame() { aim(); }

void HookView::aim() {
    const Transform* t = target.get();
    if (!t) return;
    const Vec3 hook_at = t->position();
    if (const Transform* c = crane.get(); follow && c) {
        Vec3 out = hook_at - c->position();
        out.y = 0;
        const float len = std::hypot(out.x, out.z);
        // Straight over the mast there is no outward; keep the last heading.
        if (len > 0.01f) heading_ = out / len;
        const Vec3 side(heading_.z, 0, -heading_.x);
        transform().set_position(hook_at + heading_ * offset.z + Vec3(0, offset.y, 0) + side * offset.x);
    }
    const Vec3 eye = transform().position();
    Vec3 sight = hook_at - Vec3(0, lookBelow, 0) - eye;
    if (const HookGuide* g = guide.get()) {
        const Vec3 up = hook_at - eye, down = g->ground_point() - eye;
        if (glm::dot(up, up) > 1e-6f && glm::dot(down, down) > 1e-6f) sight = glm::normalize(up) + glm::normalize(down);
    }
    if (glm::dot(sight, sight) > 1e-6f) transform().set_rotation(quat_look_rotation(sight));
}

}  // namespace crane
