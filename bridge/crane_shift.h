#pragma once
// Moves a transform by a world-space offset by changing its local position by that
// offset alone. Transform::move goes through the world position and back, and for a
// child far from the origin (a hook at z 400) that round trip loses a little of x and z
// each frame; held at a limit for a minute, the hook would wander visibly.
#include "engine/core/math.h"

namespace crane {

class Transform;

void shift_in_world(Transform& t, const Vec3& world_offset);

}  // namespace crane
