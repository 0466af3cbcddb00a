/*
 * Drives a Bullet simulation for the collider, body and joint slots of a world. Moved transforms
 * flow in through poll_transforms, which follows chains of sync entries per transform; the step
 * then runs, dynamic poses are written back, and contact points go through gather_contacts to the
 * tracker for delivery. before_physics_step has to precede physics_step, since it brings the layer
 * matrix up to date and sets the step's index and length. Pairs are filtered twice: by what can
 * matter when the broadphase forms them, and by layer before the narrow phase. Ray queries go
 * straight to the broadphase and see the poses last handed to Bullet.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <functional>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_limit.h"
#include "engine/physics/bullet_convert.h"
#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/ray_query.h"

namespace crane {

namespace detail {

// Skips the narrow phase for pairs that the layer matrix (read as it is now) keeps
// apart, dropping what Bullet had found for them before.
class PhysicsDispatcher : public btCollisionDispatcher {
public:
    PhysicsDispatcher(btCollisionConfiguration* config, PhysicsWorld& world)
        : btCollisionDispatcher(config), world_(world) {
        setNearCallback(&PhysicsDispatcher::near_callback);
    }

private:
    static void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        // Bullet passes back the dispatcher the callback was set on, which is why this static
        // function can cast it and reach the world.
        auto& self = static_cast<PhysicsDispatcher&>(dispatcher);
        const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!self.world_.pair_allowed_now(a, b)) {
            // The algorithm owns the pair's contact manifold. Left alive, it would keep old points
            // that gather_contacts walks over. It lives in the dispatcher's pool, hence the
            // explicit destructor call before the memory is handed back; the null pointer lets
            // Bullet create a new one if the layers collide again.
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

    PhysicsWorld& world_;
};

// Bullet's bounds update walks every object each step to find the awake ones; we
// already know what moved, so it updates just those.
class PhysicsDynamics : public btDiscreteDynamicsWorld {
public:
    PhysicsDynamics(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                    PhysicsWorld& world)
        : btDiscreteDynamicsWorld(d, b, s, c), world_(world) {}
    void updateAabbs() override { world_.update_moved_bounds(); }

private:
    PhysicsWorld& world_;
};

// Keeps pairs that can never report anything out of the broadphase.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(PhysicsWorld& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world_.pair_possible(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    PhysicsWorld& world_;
};

namespace {

// Wakes the dynamic bodies whose boxes meet a box.
struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Static colliders and triggers carry object_collider and have nothing to wake.
        if (obj->getUserIndex() == object_body) {
            auto* b = static_cast<BodySlot*>(obj->getUserPointer());
            if (b->dynamic) b->rb->activate(true);
        }
        // Returning true keeps the search going to the next box.
        return true;
    }
};

}  // namespace
}  // namespace detail

using detail::BodySlot;
using detail::ColliderSlot;
using detail::JointSlot;
using detail::to_bt;
using detail::to_quat;
using detail::to_vec;
using detail::abs_vec;

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<detail::PhysicsDispatcher>(config_.get(), *this);
    filter_ = std::make_unique<detail::PairFilter>(*this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // Bullet keeps this bare pointer, so the filter has to live as long as the broadphase. It is
    // set before anything is added, so no pair gets in unfiltered.
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<detail::PhysicsDynamics>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get(), *this);
    // Colliders that never move stay out of the per-step bounds update; we update the
    // bounds of what we move (see update_moved_bounds).
    dynamics_->setForceUpdateAllAabbs(false);
    dynamics_->setGravity(to_bt(gravity_));
    tracker_ = std::make_unique<detail::ContactTracker>();
    // Starts the record of moved transforms that poll_transforms takes from the world.
    world_.follow_moved_transforms();
}

// Constraints leave first because they refer to the bodies they hold. Each component's slot_ is
// cleared as well, so one that outlives the simulation finds itself out of it instead of following
// a dead pointer. The lists are emptied here, while dynamics_ still exists, and bodies go before
// colliders because a body's compound points at shapes the collider slots own.
PhysicsWorld::~PhysicsWorld() {
    for (auto& j : joints_) {
        if (j->constraint) dynamics_->removeConstraint(j->constraint.get());
        j->joint->slot_ = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->object) dynamics_->removeCollisionObject(c->object.get());
        c->collider->slot_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->in_world) dynamics_->removeRigidBody(b->rb.get());
        b->body->slot_ = nullptr;
    }
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
}

void PhysicsWorld::set_gravity(const Vec3& g) {
    gravity_ = g;
    dynamics_->setGravity(to_bt(g));
    // Bullet passes new gravity on to bodies that are awake. Sleeping ones are set here too and
    // the dynamic ones woken, or a resting body would stay put under its old gravity.
    for (auto& b : bodies_)
        if (b->in_world && b->body->use_gravity()) {
            b->rb->setGravity(to_bt(g));
            if (b->dynamic) b->rb->activate();
        }
}

// ---------------------------------------------------------------- layers

void PhysicsWorld::set_layers_collide(int a, int b, bool on) {
    refresh_profile();
    // Kept in call order so refresh_profile can lay the settings over a newly read profile. The
    // last one for a pair wins: (3, 5, false) followed by (3, 5, true) ends with the pair
    // colliding.
    matrix_settings_.push_back({a, b, on});
    matrix_.set_collide(a, b, on);
}

void PhysicsWorld::refresh_profile() {
    const auto& doc = world_.profile().document;
    // The document is recognised by its address, so changed contents have to arrive as a new
    // document object. profile_read_ tells "not read yet" from "read, and there was none", which
    // both leave a null pointer.
    if (profile_read_ && doc.get() == profile_document_) return;
    profile_read_ = true;
    profile_document_ = doc.get();
    matrix_.reset();
    if (doc) {
        for (const auto& problem : matrix_.apply_profile(*doc, world_))
            Log::error("Game profile \"" + world_.profile().name + "\": " + problem);
    }
    // Settings made from code come last, so they override the profile for the pairs they name.
    for (const auto& s : matrix_settings_) matrix_.set_collide(s.a, s.b, s.on);
}

// A solid inside a compound takes the layer of its body's object, because Bullet sees the whole
// body as one object and pair_allowed_now judges it that way. With a body on layer 2 and a
// collider below it on layer 4, the collider counts as 2 when solid and as 4 when it is a trigger
// with its own object.
int PhysicsWorld::matrix_layer(const ColliderSlot& s) const {
    if (s.child >= 0 && s.body) return s.body->body->object().layer();
    return s.collider->object().layer();
}

namespace {

// What the pair filters need to know about one Bullet object. A trigger that follows a body has
// that body set but is not a dynamic solid, even when the body is dynamic.
struct Side {
    const ColliderSlot* collider = nullptr;
    const BodySlot* body = nullptr;  // the owner, or the body itself
    bool trigger = false;
    bool dynamic_solid = false;
    bool empty = false;
};

Side side_of(const btCollisionObject& o) {
    Side s;
    if (o.getUserIndex() == detail::object_collider) {
        s.collider = static_cast<const ColliderSlot*>(o.getUserPointer());
        s.body = s.collider->body;
        s.trigger = s.collider->trigger;
    } else if (o.getUserIndex() == detail::object_body) {
        s.body = static_cast<const BodySlot*>(o.getUserPointer());
        s.dynamic_solid = s.body->dynamic;
        s.empty = s.body->solids.empty();
    } else {
        // An object without one of our marks counts as empty, so pair_possible turns it away.
        s.empty = true;
    }
    return s;
}

}  // namespace

// Asked when two boxes start to overlap, and the answer is then cached by Bullet. Layers are left
// out for that reason: they can change while the pair exists, so pair_allowed_now checks them.
bool PhysicsWorld::pair_possible(const btCollisionObject& a, const btCollisionObject& b) const {
    const Side sa = side_of(a);
    const Side sb = side_of(b);
    if (sa.empty || sb.empty) return false;
    if (!sa.body && !sb.body) return false;  // two static colliders
    // A body does not meet its own solids or the triggers that follow it.
    if (sa.body && sa.body == sb.body) return false;
    // Two solid sides need one that moves by itself.
    if (!sa.trigger && !sb.trigger && !sa.dynamic_solid && !sb.dynamic_solid) return false;
    return true;
}

bool PhysicsWorld::pair_allowed_now(const btCollisionObject& a, const btCollisionObject& b) const {
    // This also weeds out objects without one of our marks, which the cast to ColliderSlot below
    // depends on.
    if (!pair_possible(a, b)) return false;
    auto layer = [](const btCollisionObject& o) {
        if (o.getUserIndex() == detail::object_body)
            return static_cast<const BodySlot*>(o.getUserPointer())->body->object().layer();
        return static_cast<const ColliderSlot*>(o.getUserPointer())->collider->object().layer();
    };
    return matrix_.collide(layer(a), layer(b));
}

// ---------------------------------------------------------------- bookkeeping

void PhysicsWorld::add_sync(const Transform& t, ColliderSlot* c, BodySlot* b, std::size_t& index_out) {
    const auto index = static_cast<std::uint32_t>(sync_.size());
    index_out = index;
    // The map holds the newest entry of a transform and next_same leads to the older ones. If
    // entry 1 follows this transform and sync_ has 3 entries, the new entry gets index 3 with
    // next_same 1, and the head becomes 3. The stamp is taken now, so the next poll does not sync
    // a pose that has not changed since.
    auto [head, fresh] = sync_heads_.try_emplace(&t, index);
    sync_.push_back(SyncEntry{&t, t.change_stamp(), c, b, fresh ? no_entry : head->second, 0});
    head->second = index;
}

// Fills the gap with the last entry, so indices stay dense and the moved slot has to learn its new
// one. Removing 1 of 5 entries copies entry 4 into place 1, points the link that held 4 at 1, and
// sets that slot's sync_index to 1.
void PhysicsWorld::remove_sync(std::size_t index) {
    // Out of its transform's chain...
    auto unlink = [&](std::uint32_t i, std::uint32_t replacement) {
        const auto head = sync_heads_.find(sync_[i].transform);
        // Walking by pointer to the link treats the head and a later entry alike. The entry must
        // be in its transform's chain, or the walk would run off the end.
        std::uint32_t* link = &head->second;
        while (*link != i) link = &sync_[*link].next_same;
        *link = replacement;
        if (head->second == no_entry) sync_heads_.erase(head);
    };
    const auto i = static_cast<std::uint32_t>(index);
    unlink(i, sync_[i].next_same);
    // ...and the last entry into its place.
    const auto last = static_cast<std::uint32_t>(sync_.size() - 1);
    if (i != last) {
        unlink(last, i);
        // Copied after both unlinks: when the two entries share a chain, the first unlink may have
        // changed the last entry's next_same.
        sync_[i] = sync_[last];
        if (sync_[i].collider) sync_[i].collider->sync_index = i;
        if (sync_[i].body) sync_[i].body->sync_index = i;
    }
    sync_.pop_back();
}

// The nearest body at or above the object wins, so a body further down a hierarchy takes over the
// colliders below it.
BodySlot* PhysicsWorld::find_owner(const SceneObject& object) const {
    if (bodies_by_object_.empty()) return nullptr;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        auto it = bodies_by_object_.find(o);
        if (it != bodies_by_object_.end()) return it->second;
    }
    return nullptr;
}

btTransform PhysicsWorld::collider_pose(const ColliderSlot& s) const {
    const Collider& c = *s.collider;
    const Transform& t = c.transform();
    if (s.terrain) {
        // Bullet centres a heightfield on its bounds; ours starts at the object.
        const auto& terrain = static_cast<const HeightfieldTerrain&>(c);
        // Rotation is left out: a terrain stays aligned with the world axes. At the origin with
        // size (500, 60, 500) its Bullet centre is (250, 30, 250).
        return btTransform(btQuaternion::getIdentity(), to_bt(t.position() + terrain.size() * 0.5f));
    }
    return btTransform(to_bt(t.rotation()), to_bt(t.point_to_world(c.center())));
}

btTransform PhysicsWorld::body_frame(const BodySlot& b) const {
    const Transform& t = b.body->transform();
    const Quat rot = t.rotation();
    // Bullet puts a body's origin at its centre of mass. com_offset already has the scale in it,
    // so it is only turned: (0, -1, 0) on an object turned 90 degrees about z ends up one unit
    // along +x from the object.
    return btTransform(to_bt(rot), to_bt(t.position() + rot * b.com_offset));
}

// The scale loses its sign, so a mirrored object at (-2, 1, 1) gets a shape for (2, 1, 1). The
// assignment destroys the previous shape, so a Bullet object still using it must be given the new
// one.
void PhysicsWorld::build_shape(ColliderSlot& s) {
    s.shape_scale = abs_vec(s.collider->transform().world_scale());
    s.shape = s.collider->make_shape(s.shape_scale);
}

// Runs inside Bullet's step through PhysicsDynamics, and from sync_transforms between steps.
// Sleeping bodies are passed over because their boxes hold still unless something puts them in
// moved_.
void PhysicsWorld::update_moved_bounds() {
    for (btCollisionObject* o : moved_) dynamics_->updateSingleAabb(o);
    moved_.clear();
    if (dynamic_count_ == 0) return;
    for (auto& b : bodies_)
        if (b->dynamic && b->in_world && b->rb->isActive()) dynamics_->updateSingleAabb(b->rb.get());
}

// Needed before a Bullet object is destroyed, since moved_ holds bare pointers that the next
// bounds update would follow. Repeated entries go as well.
void PhysicsWorld::forget_moved(const btCollisionObject* o) { std::erase(moved_, o); }

// Compares bounding boxes, not shapes, so a body can wake without being touched.
void PhysicsWorld::wake_in_box(const Vec3& lo, const Vec3& hi) {
    if (dynamic_count_ == 0) return;
    detail::WakeCallback cb;
    broadphase_->aabbTest(to_bt(lo), to_bt(hi), cb);
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::poll_entry(SyncEntry& e) {
    // An entry can be reached twice in one poll, once from its own moved transform and once from a
    // moved ancestor. The serial lets the second visit end here.
    if (e.seen_poll == poll_serial_) return;
    e.seen_poll = poll_serial_;
    ++last_poll_visits_;
    const std::uint64_t stamp = e.transform->change_stamp();
    if (stamp == e.stamp) return;  // our own write-back, or moved and put back
    e.stamp = stamp;
    if (e.body)
        sync_body(*e.body);
    else
        sync_collider(*e.collider);
}

void PhysicsWorld::poll_transforms() {
    // Only what moved, and what hangs below it, can have a new world pose.
    world_.take_moved_transforms(moved_transforms_);
    last_poll_visits_ = 0;
    // With no entries the moved list can be dropped, because add_sync records the transform's
    // stamp at the time it is called.
    if (moved_transforms_.empty() || sync_.empty()) return;
    ++poll_serial_;
    for (const Transform* moved : moved_transforms_) {
        poll_stack_.clear();
        poll_stack_.push_back(&moved->object());
        while (!poll_stack_.empty()) {
            const SceneObject* o = poll_stack_.back();
            poll_stack_.pop_back();
            if (const auto head = sync_heads_.find(&o->transform()); head != sync_heads_.end()) {
                // Syncing never adds or removes entries, so the chain holds still.
                for (std::uint32_t i = head->second; i != no_entry; i = sync_[i].next_same) poll_entry(sync_[i]);
            }
            for (const auto& child : o->children()) poll_stack_.push_back(child.get());
        }
    }
}

void PhysicsWorld::sync_transforms() {
    poll_transforms();
    // Queries right after see the new bounds too.
    update_moved_bounds();
}

void PhysicsWorld::before_physics_step(double dt) {
    ++step_index_;
    // Zero, negative and NaN all fall back to 0.02, so step_dt_ stays positive and can be divided
    // by.
    step_dt_ = dt > 0 ? dt : 0.02;
    refresh_profile();
}

void PhysicsWorld::physics_step(double dt) {
    // Here rather than before the behaviours' physics-step hooks, so that what they
    // move (a crane slewing, a hook lowered) takes part in this very step.
    poll_transforms();
    // Before the solver runs, so changed joints already hold in this step.
    if (joints_dirty_) rebuild_joints();
    if (dynamic_count_ > 0) {
        // Read before stepping, because the solver overwrites velocities as it answers contacts.
        for (auto& b : bodies_)
            if (b->dynamic) b->velocity_before = to_vec(b->rb->getLinearVelocity());
        // With 0 as the substep limit Bullet advances once by exactly dt and carries no leftover
        // time into the next call.
        dynamics_->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
        write_back();
    } else {
        // Nothing to integrate: collision detection alone.
        dynamics_->performDiscreteCollisionDetection();
        // Bullet takes a kinematic body's velocity from the gap between these two transforms. Left
        // apart, the first dynamic step would see all earlier movement as its own: 0.1 units over
        // 50 steps of 0.02 would read as 250 units per second instead of 5.
        for (auto& b : bodies_) b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    }
    gather_contacts();
    // Delivery waits until the walk over the manifolds has ended, so nothing it sets off can
    // disturb that walk.
    tracker_->deliver();
}

ColliderSlot* PhysicsWorld::slot_at(const btCollisionObject& o, int child) const {
    if (o.getUserIndex() == detail::object_collider) return static_cast<ColliderSlot*>(o.getUserPointer());
    if (o.getUserIndex() != detail::object_body) return nullptr;
    const auto& b = *static_cast<const BodySlot*>(o.getUserPointer());
    // solids has the compound's order, so Bullet's child index picks the collider directly.
    // Without a usable index a body with one solid is still clear; with several the answer is null
    // and gather_contacts drops the point.
    if (child >= 0 && static_cast<std::size_t>(child) < b.solids.size()) return b.solids[static_cast<std::size_t>(child)];
    return b.solids.size() == 1 ? b.solids.front() : nullptr;
}

void PhysicsWorld::gather_contacts() {
    tracker_->begin_step();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // A manifold can exist while just the boxes overlap; without points nothing touches.
        if (points == 0) continue;
        const btCollisionObject& o0 = *m->getBody0();
        const btCollisionObject& o1 = *m->getBody1();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            ColliderSlot* c0 = slot_at(o0, p.m_index0);
            ColliderSlot* c1 = slot_at(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // From here the rules of pair_possible are applied again, but to the two colliders
            // behind the point rather than to whole Bullet objects.
            if (c0->body && c0->body == c1->body) continue;
            const bool trigger = c0->trigger || c1->trigger;
            if (!trigger && !(c0->body && c0->body->dynamic) && !(c1->body && c1->body->dynamic)) continue;
            if (!matrix_.collide(matrix_layer(*c0), matrix_layer(*c1))) continue;
            const Vec3 v0 = c0->body ? body_velocity(*c0->body) : Vec3(0, 0, 0);
            const Vec3 v1 = c1->body ? body_velocity(*c1->body) : Vec3(0, 0, 0);
            // Slots and velocities stay in the manifold's order, because the point's own data is
            // given in terms of its first and second body.
            tracker_->observe(*c0, *c1, p, v0, v1);
        }
    }
}

std::size_t PhysicsWorld::touching_pair_count() const { return tracker_->touching_count(); }

// ---------------------------------------------------------------- queries

// To the far side of the world's bounds, but never past what crosses the whole world:
// one object flung far away must not make every unlimited ray (and a terrain's cell
// walk along it) that long.
float PhysicsWorld::reach_to_edge(const Vec3& origin) const {
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    const Vec3 c = to_vec((lo + hi) * 0.5f);
    // No point of the bounds is further from the centre than half the diagonal, so adding the
    // origin's distance to the centre covers them from outside too. A diagonal of 100 seen from 70
    // units off gives 70 + 50 + 1 = 121.
    const float reach = glm::length(origin - c) + 0.5f * static_cast<float>((hi - lo).length()) + 1.0f;
    return std::isfinite(reach) ? std::min(reach, world_ray_limit) : world_ray_limit;
}

std::size_t PhysicsWorld::ray_cast_all(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask,
                                       std::vector<RayHit>& out) const {
    // Emptied before the checks, so a refused ray does not leave the previous hits behind.
    out.clear();
    const float len = glm::length(direction);
    // The negated comparisons also refuse NaN. The direction may have any other length, as it is
    // normalised below: (0, 0, 5) with a distance of 10 reaches 10 units, not 50.
    if (!(len > 1e-12f) || !(max_distance > 0) || mask == 0) return 0;
    const Vec3 dir = direction / len;
    const float reach = std::isfinite(max_distance) ? max_distance : reach_to_edge(origin);
    detail::RayQuery q(origin, dir, reach, mask, false, out);
    q.run(*broadphase_);
    // Hits arrive in the order the broadphase visits them, so nearest first has to be made here.
    std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return out.size();
}

std::vector<RayHit> PhysicsWorld::ray_cast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                                               LayerMask mask) const {
    std::vector<RayHit> out;
    ray_cast_all(origin, direction, max_distance, mask, out);
    return out;
}

// Reads the bounds and poses Bullet has now. After moving transforms outside a step,
// sync_transforms has to run first for the ray to see them.
std::optional<RayHit> PhysicsWorld::ray_cast(const Vec3& origin, const Vec3& direction, float max_distance,
                                             LayerMask mask) const {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(max_distance > 0) || mask == 0) return std::nullopt;
    const Vec3 dir = direction / len;
    const float reach = std::isfinite(max_distance) ? max_distance : reach_to_edge(origin);
    std::vector<RayHit> out;
    detail::RayQuery q(origin, dir, reach, mask, true, out);
    q.run(*broadphase_);
    if (out.empty()) return std::nullopt;
    // Nothing is sorted here, unlike in ray_cast_all, so the result rests on the query leaving its
    // hit at the front.
    return out.front();
}

SceneObject* PhysicsWorld::press_at_screen(const Vec2& screen) {
    const Camera* cam = Camera::find_main(world_);
    if (!cam) {
        Log::warning("Pointer press: there is no main camera");
        return nullptr;
    }
    const Ray ray = cam->screen_point_to_ray(screen);
    const auto hit = ray_cast(ray.origin, ray.direction, cam->far_plane() - cam->near_plane());
    SceneObject* o = hit ? hit->object.get() : nullptr;
    // The object is returned whether or not it has a live behaviour to take the press.
    if (o) press_object(*o);
    return o;
}

void PhysicsWorld::press_object(SceneObject& object) {
    // Handles are collected before the first call, because on_pointer_press may add or remove
    // components and upset a loop over them. A behaviour whose handle no longer resolves by its
    // turn is skipped, and one added during the calls is not pressed.
    std::vector<Handle<Behaviour>> live;
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->is_live()) live.emplace_back(b);
    for (auto& h : live)
        if (Behaviour* b = h.get()) b->on_pointer_press();
}

}  // namespace crane
