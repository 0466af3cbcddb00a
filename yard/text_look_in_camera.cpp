#include "yard/text_look_in_camera.h"

#include "engine/core/world.h"
#include "yard/main_camera.h"

namespace crane {

CRANE_CLASS(TextLookInCamera)

namespace {

// Normalised linear blend along the shorter way round.
Quat nlerp(const Quat& a, Quat b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    t = clamp01(t);
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

}  // namespace

void TextLookInCamera::on_start() {
    if (!target) target = find_main_camera(world());
}

void TextLookInCamera::on_frame() {
    // No camera in the scene: the label stays as it is.
    Transform* t = target.get();
    if (!t) return;
    if (isLerp)
        transform().set_rotation(
            nlerp(transform().rotation(), t->rotation(), mult * static_cast<float>(world().time().frame_delta)));
    else
        transform().set_rotation(t->rotation());
}

}  // namespace crane
