#include "yard/smooth_only_follow.h"

#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(SmoothOnlyFollow)

void SmoothOnlyFollow::on_frame() {
    if (isFixed || world().time_scale() <= 0) return;
    follow(world().time().frame_delta);
}

void SmoothOnlyFollow::on_physics_step() {
    if (isFixed) follow(world().time().physics_step);
}

void SmoothOnlyFollow::follow(double dt) {
    // A target destroyed with its scene part leaves the follower where it is.
    Transform* t = target.get();
    if (!t) return;
    const Vec3 goal = t->position();
    if (isSmooth)
        transform().set_position(blend(transform().position(), goal, mult * static_cast<float>(dt)));
    else
        transform().set_position(goal);
}

}  // namespace crane
