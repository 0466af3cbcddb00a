/*
 * Takes a delivered container off the hook and settles it at this object's own pose. The trigger
 * callback does the one-time work: it retags the cargo, frees the joint, makes the body kinematic
 * and leaves the cargo in movingCargo with isMoving set. on_frame then glides it in, a step per
 * frame. A full place calls SwitchMarkers and goes inactive only when isMoving has cleared, so the
 * last container is in its final pose by then.
 */
#include "yard/drop_place.h"

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "yard/container.h"
#include "yard/goods_controller.h"
#include "yard/hook.h"
#include "yard/main.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(DropPlace)

namespace {

// Linear blend of two rotations along the shorter way, normalised.
Quat nlerp(const Quat& a, Quat b, float t) {
    // q and -q are the same rotation, so flipping b on a negative dot picks the shorter arc and
    // keeps the blended sum away from zero length, which normalize could not handle.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

}  // namespace

void DropPlace::describe(ClassBuilder<DropPlace>& c) {
    c.field("cargoTemplate", &DropPlace::cargoTemplate)
        .field("marker", &DropPlace::marker)
        .field("goodsMax", &DropPlace::goodsMax)
        .field("isLoaded", &DropPlace::isLoaded)
        .field("highlight", &DropPlace::highlight)
        .field("main", &DropPlace::main)
        .field("myHook", &DropPlace::myHook)
        .field("movingSpeed", &DropPlace::movingSpeed);
    // Runtime state: not in scenes, not copied.
    c.state(&DropPlace::goods).state(&DropPlace::isMoving).state(&DropPlace::movingCargo).state(&DropPlace::movingRb);
}

void DropPlace::on_create() {
    goods.clear();
    if (!marker)
        if (SceneObject* m = object().find_child(yard_names::objects::Marker)) marker = m;
}

void DropPlace::on_start() {
    if (highlight) highlight->set_parent(nullptr);
    if (!main) main = world().find_component<Main>();
    if (!myHook) myHook = world().find_component<hook>();
}

void DropPlace::AddGoods(Container& container) {
    // Appended before CheckIsLoaded, which counts goods.size(): with goodsMax 1 the first
    // container gives 1 >= 1 and the place is full before the controller hears of it.
    goods.emplace_back(&container);
    CheckIsLoaded();
    GoodsController::Instance(world()).AddGoods(*this, container);
}

void DropPlace::CheckIsLoaded() {
    isLoaded = goodsCurrent() >= goodsMax;
    if (marker) marker->set_active(!isLoaded);
}

void DropPlace::release_hook() {
    if (!myHook) return;
    if (Joint* j = myHook->jt.get()) leave_joint_without_body(*j);
    myHook->ReturnHelperBone();
}

void DropPlace::on_trigger_enter(Collider& coll) {
    SceneObject& cargo = coll.object();
    // The retag below makes this test fail if the same container enters again, and the hook's tag
    // test fails on it too, so it is not picked up again.
    if (isLoaded || !cargo.has_tag(yard_names::tags::Container)) return;
    // The hook refuses containers while this flag is set, so clearing it allows the next pick-up.
    if (main) main->bucket_filled = false;
    cargo.set_tag(yard_names::tags::ContainerStay);
    if (const int layer = world().layer_index("TerrainForRaycast"); layer >= 0)
        cargo.set_layer(layer);
    else
        Log::warning("DropPlace: no layer \"TerrainForRaycast\" for \"" + cargo.path() + "\"");
    release_hook();
    isMoving = true;
    movingCargo = &cargo.transform();
    movingRb = coll.attached_body();
    if (PhysicsBody* rb = movingRb.get()) {
        rb->set_kinematic(true);
        rb->set_use_gravity(false);
    }
    Container* c = cargo.get_component<Container>();
    // A cargo without an enabled Container is still glided into place but not counted; isCollided
    // keeps a container from being counted twice.
    if (c && c->enabled() && !c->isCollided) {
        c->isCollided = true;
        AddGoods(*c);
    }
}

void DropPlace::on_frame() {
    if (highlight) {
        if (const Camera* cam = Camera::find_main(world())) {
            Transform& h = highlight->transform();
            const Vec3 view = h.position() - cam->transform().position();
            if (glm::dot(view, view) > 0) h.set_rotation(quat_look_rotation(view, Vec3(0, 1, 0)));
        }
    }
    if (isMoving && movingCargo) {
        Transform& cargo = *movingCargo;
        const Vec3 gap = cargo.position() - transform().position();
        if (glm::dot(gap, gap) >= snap_distance_squared) {
            // A fraction of the remaining gap, so the glide slows as it closes: speed 0.5 and a
            // 0.02 s frame give 0.01. It would not quite arrive by itself, hence the snap at about
            // 0.07 units (0.07 squared is near 0.005).
            const float t = clamp01(movingSpeed * static_cast<float>(world().time().delta()));
            cargo.set_position_and_rotation(blend(cargo.position(), transform().position(), t),
                                            nlerp(cargo.rotation(), transform().rotation(), t));
        } else {
            cargo.set_position_and_rotation(transform().position(), transform().rotation());
            isMoving = false;
        }
    }
    if (isLoaded && !isMoving) {
        Log::info("The job is done. I'm leaving...");
        GoodsController::Instance(world()).SwitchMarkers(*this);
        object().set_active(false);
    }
}

}  // namespace crane
