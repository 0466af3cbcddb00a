/*
 * Prepares a container at start: looks up handles the scene left unset, cuts its joint loose and
 * takes the carrying height from its box.
 */
#include "yard/container.h"

#include "engine/core/world.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/physics_body.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(Container)

void leave_joint_without_body(Joint& joint) {
    World& w = joint.world();
    SceneObject& point = w.create_object(yard_names::objects::AttachmentPoint.str());
    joint.connect(&point.add_component<PhysicsBody>());
    w.destroy_now(point);
}

void Container::on_start() {
    if (!marker)
        if (SceneObject* m = object().find_child(yard_names::objects::Marker)) marker = m;
    if (!jt) jt = object().get_component<Joint>();
    if (jt) {
        leave_joint_without_body(*jt);
        transform().move(Vec3(0, 0.01f, 0), Space::self);
    }
    // A collider set in the scene keeps the scene's height too. Otherwise a box 2.4 deep gives
    // height 2.4, and a collider of another shape leaves height unchanged.
    if (coll) return;
    coll = object().get_component<Collider>();
    if (auto* box = dynamic_cast<CollisionBox*>(coll.get())) height = box->size().z;
}

}  // namespace crane
