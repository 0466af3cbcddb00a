/*
 * Draws the aiming aids under the crane's hook. Each frame a ray goes down from above the hook,
 * and the first solid hit outside the hook and its load fixes the plumb line, the ring and the
 * point given out by ground_point. carried() decides between the two marks: the take mark needs an
 * empty hook, the drop mark a load.
 */
#include "yard/hook_guide.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "yard/container.h"
#include "yard/drop_place.h"
#include "yard/hook.h"
#include "yard/main.h"

namespace crane {

CRANE_CLASS(HookGuide)

namespace {

// The ray starts over the hook's block, so a block lowered into a roof still finds it.
constexpr float ray_lift = 1.0f;
// The line starts under the block's bottom.
constexpr float block_bottom = 0.8f;
constexpr float lay_over = 0.03f;
// The ring lies over the drop places' pads, which are drawn just over the ground.
constexpr float ring_lift = 0.15f;

// Height is left out, so a load hanging high above a drop place still counts as over it.
float across(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Walks up the parents from o; root itself counts as inside, and a null o gives false.
bool inside(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->transform().parent_object())
        if (o == root) return true;
    return false;
}

void show(Transform* t, bool on) {
    if (t && t->object().active_self() != on) t->object().set_active(on);
}

}  // namespace

void HookGuide::describe(ClassBuilder<HookGuide>& c) {
    c.field("craneHook", &HookGuide::craneHook)
        .field("main", &HookGuide::main)
        .field("plumbLine", &HookGuide::plumbLine)
        .field("groundRing", &HookGuide::groundRing)
        .field("takeMark", &HookGuide::takeMark)
        .field("dropMark", &HookGuide::dropMark)
        .field("dropReach", &HookGuide::dropReach);
}

void HookGuide::on_start() {
    if (!craneHook) craneHook = world().find_component<hook>();
    if (!main) main = world().find_component<Main>();
    // Hidden here because on_frame returns before touching the marks when there is no hook or
    // physics world.
    show(takeMark.get(), false);
    show(dropMark.get(), false);
}

SceneObject* HookGuide::carried() const {
    const hook* h = craneHook.get();
    const Main* m = main.get();
    // The flag is needed as well as the container: a drop clears bucket_filled but leaves
    // hook::container pointing at the last load.
    if (!h || !m || !m->bucket_filled) return nullptr;
    const Container* c = h->container.get();
    // A delivered container is retagged; only one still on the hook counts.
    return c && c->object().tag() == "Container" ? &c->object() : nullptr;
}

void HookGuide::on_frame() {
    hook* h = craneHook.get();
    auto* physics = world().find_system<PhysicsWorld>();
    if (!h || !physics) return;
    SceneObject* load = carried();
    const Vec3 at = h->transform().position();
    physics->ray_cast_all(at + Vec3(0, ray_lift, 0), Vec3(0, -1, 0), unlimited_distance, all_layers, hits_);
    const RayHit* floor = nullptr;
    for (const RayHit& hit : hits_) {
        const Collider* c = hit.hit_collider();
        const SceneObject* o = hit.hit_object();
        // The loop stops at the first hit that passes, so it relies on hits_ running from the
        // nearest down. Triggers are skipped, or the line would end at a drop place's zone instead
        // of the ground.
        if (!c || !o || c->is_trigger() || inside(o, &h->object()) || (load && inside(o, load))) continue;
        floor = &hit;
        break;
    }
    // With a load the line starts at its underside instead: a middle at y 5 and a height of 2.4
    // give 5 - 1.2 = 3.8.
    float top = at.y - block_bottom;
    if (load)
        if (const Container* k = load->get_component<Container>()) top = load->transform().position().y - k->height / 2;
    // With no hit the point falls back to height 0 under the hook, so ground_point stays usable
    // while the ring is hidden.
    ground_ = floor ? floor->point : Vec3(at.x, 0, at.z);
    const float length = std::max(0.0f, top - ground_.y);
    if (Transform* line = plumbLine.get()) {
        line->set_position(Vec3(at.x, top, at.z));
        line->set_local_scale(Vec3(1, std::max(length, 0.001f), 1));
        show(line, length > 0.05f);
    }
    if (Transform* ring = groundRing.get()) {
        ring->set_position(ground_ + Vec3(0, ring_lift, 0));
        show(ring, floor != nullptr);
    }
    SceneObject* under = floor && !load ? floor->hit_object() : nullptr;
    place_take_mark(under && under->tag() == "Container" ? under : nullptr);
    place_drop_mark(load);
}

void HookGuide::place_take_mark(SceneObject* under) {
    // Whatever container the line meets first is the one the lowered hook touches.
    Transform* mark = takeMark.get();
    if (!mark) return;
    if (under) {
        const Container* k = under->get_component<Container>();
        const float half = k ? k->height / 2 : 0.0f;
        // Offset along the container's own up axis, so the mark stays on the roof of a tilted one:
        // height 2.4 puts it 1.2 + 0.03 = 1.23 from the origin.
        mark->set_position(under->transform().position() + under->transform().up() * (half + lay_over));
        mark->set_rotation(under->transform().rotation());
    }
    show(mark, under != nullptr);
}

void HookGuide::place_drop_mark(SceneObject* load) {
    Transform* mark = dropMark.get();
    if (!mark) return;
    if (load)
        for (DropPlace* dp : world().find_components<DropPlace>()) {
            // Full places are passed over, and the first one within dropReach takes the mark.
            if (dp->isLoaded || across(dp->transform().position(), load->transform().position()) > dropReach) continue;
            mark->set_position(dp->transform().position() + Vec3(0, lay_over, 0));
            mark->set_rotation(dp->transform().rotation());
            show(mark, true);
            return;
        }
    show(mark, false);
}

}  // namespace crane
