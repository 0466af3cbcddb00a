/*
 * Carries a container by connecting the container's own joint to jointTarget. on_trigger_enter
 * does the taking after a chain of checks and sets main->bucket_filled, which blocks another
 * pick-up until the drop place clears it. on_start stores the help bone's parent and local
 * position, which ReturnHelperBone needs to undo the reparenting done at a pick-up.
 */
#include "yard/hook.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "yard/container.h"
#include "yard/main.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(hook)

void hook::describe(ClassBuilder<hook>& c) {
    c.field("main", &hook::main)
        .field("jointTarget", &hook::jointTarget)
        .field("jt", &hook::jt)
        .field("helpBoneTransform", &hook::helpBoneTransform)
        .field("pseudoCargoTransform", &hook::pseudoCargoTransform)
        .field("helpBoneLocalPosition", &hook::helpBoneLocalPosition)
        .field("container", &hook::container)
        .operation("ReturnHelperBone", &hook::ReturnHelperBone);
}

void hook::on_start() {
    if (!main) main = object().get_component_in_parents<Main>();
    if (helpBoneTransform) {
        pseudoCargoTransform = helpBoneTransform->parent();
        helpBoneLocalPosition = helpBoneTransform->local_position();
    }
}

void hook::on_physics_step() {
    // Only the hook that Main points at is moved.
    if (!main || main->hook.get() != &transform()) return;
    if (const Transform* holder = main->hook_holder.get()) {
        const Vec3 h = holder->position();
        transform().set_position(Vec3(h.x, main->hook_y, h.z));
    }
}

void hook::ReturnHelperBone() {
    if (!helpBoneTransform) return;
    helpBoneTransform->set_parent(pseudoCargoTransform.get());
    // Set after the parent, because the stored position is relative to that parent.
    helpBoneTransform->set_local_position(helpBoneLocalPosition);
}

// Uses main unchecked, so the caller must test it first, as on_trigger_enter does. A missing
// joystick or slider counts as still.
bool hook::crane_stands_still() const {
    if (const Joystick* j = main->crane_joystick.get()) {
        const Vec2 in = j->input;
        if (in.x * in.x + in.y * in.y >= still_joystick) return false;
    }
    // Rounded as the engine sound rounds it: halves to the even number, so 0.5 is still.
    if (const ui::Slider* arm = main->holder_slider.get())
        if (std::nearbyint(arm->value()) != 0.0f) return false;
    return true;
}

void hook::on_trigger_enter(Collider& coll) {
    SceneObject& other = coll.object();
    Log::info("Hook has triggered with " + other.name());
    if (!other.has_tag(yard_names::tags::Container) || !main || main->bucket_filled) return;
    if (!crane_stands_still()) return;
    PhysicsBody* body = coll.attached_body();
    Joint* joint = body ? body->object().get_component_in_children<Joint>() : nullptr;
    if (!joint) {
        Log::warning("Hook: container \"" + other.path() + "\" has no joint to carry it by");
        return;
    }
    if (!jointTarget) {
        // Connected to nothing the joint would tie the container to the world.
        Log::warning("Hook \"" + object().path() + "\": jointTarget is not set");
        return;
    }
    // Nothing is changed before this point, so a refused container leaves the joint, jt and
    // bucket_filled as they were.
    jt = joint;
    joint->connect(jointTarget.get());
    if (helpBoneTransform) helpBoneTransform->set_parent(&body->transform());
    main->bucket_filled = true;
    container = other.get_component<Container>();
    // The joint is already connected here: a tagged object without a Container is still carried,
    // and only the marker and minContainerY are skipped.
    if (!container) return;
    if (container->marker) container->marker->set_active(false);
    main->minContainerY = container->height;
}

}  // namespace crane
