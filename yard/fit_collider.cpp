/*
 * Copies the box of each listed detail's last child to the detail, then removes the child's box;
 * isStart is cleared after the pass, so each request runs once.
 */
#include "yard/fit_collider.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collision_box.h"

namespace crane {

CRANE_CLASS(FitCollider)

void FitCollider::on_frame() {
    if (!isStart) return;
    for (const auto& d : details)
        if (SceneObject* detail = d.get()) fit(*detail);
    isStart = false;
}

void FitCollider::fit(SceneObject& detail) {
    // A detail without the expected pair of boxes is left alone, the others still fit.
    SceneObject* last = detail.child_count() ? detail.child(detail.child_count() - 1) : nullptr;
    CollisionBox* from = last ? last->get_component<CollisionBox>() : nullptr;
    CollisionBox* to = detail.get_component<CollisionBox>();
    if (!from || !to) {
        Log::warning("FitCollider: \"" + detail.path() + "\" needs a CollisionBox on itself and on its last child");
        return;
    }
    to->set_size(from->size());
    const Vec3 c = from->center();
    // The child's z offset is folded in: centre z 0.5 on a child at local z 2 becomes 2.5 on the
    // detail.
    to->set_center(Vec3(c.x, c.y, c.z + last->transform().local_position().z));
    // Comes last, since size and centre are read from this box.
    world().destroy_now(*from);
}

}  // namespace crane
