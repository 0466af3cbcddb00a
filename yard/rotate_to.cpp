#include "yard/rotate_to.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(RotateTo)

namespace {
constexpr float max_length_change = 180.0f;
}

Vec3 RotateTo::turned_toward(const Vec3& from, const Vec3& to) {
    const float from_len = glm::length(from);
    const float to_len = glm::length(to);
    // A turn of up to 180 radians always reaches the target's direction.
    Vec3 dir(0, 0, 0);
    if (to_len > 0)
        dir = to / to_len;
    else if (from_len > 0)
        dir = from / from_len;
    const float len = to_len > from_len ? std::min(to_len, from_len + max_length_change)
                                        : std::max(to_len, from_len - max_length_change);
    return dir * len;
}

void RotateTo::turn() {
    Transform* t = cur.get();
    if (!t) return;
    // The vector itself is the angles: this is not a look-at.
    transform().set_euler_angles(turned_toward(transform().position(), t->position()));
}

}  // namespace crane
