/*
 * Converts a world offset into the parent's axes and adds it to the local position.
 */
#include "bridge/crane_shift.h"

#include "engine/core/transform.h"

namespace crane {

void shift_in_world(Transform& t, const Vec3& world_offset) {
    if (world_offset == Vec3(0, 0, 0)) return;  // leaves the change stamp alone
    const Transform* parent = t.parent();
    // The 3x3 part leaves out the parent's translation, which must not affect an offset; under a
    // parent scaled by 2, 1 unit becomes 0.5.
    const Vec3 local = parent ? glm::inverse(glm::mat3(parent->world_matrix())) * world_offset : world_offset;
    t.set_local_position(t.local_position() + local);
}

}  // namespace crane
