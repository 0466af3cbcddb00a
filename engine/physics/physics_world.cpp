/*
 * Mirrors the colliders, bodies and joints that take part into slots holding their Bullet objects,
 * and runs the simulation on them. A physics step first carries moved transforms into Bullet, then
 * rebuilds joints marked dirty, steps, writes the poses of dynamic bodies back, and hands contacts
 * to the tracker. That order matters: joints measure their frames from body poses, and contacts
 * need the finished step. Change stamps tell a transform moved from outside from one written by
 * the step itself. Ray queries and pointer presses read the same broadphase, so they see the poses
 * last carried over.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <functional>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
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
        // Bullet's callback is a plain function pointer without user data, so the world is reached
        // by casting the dispatcher back to the class that installed it.
        auto& self = static_cast<PhysicsDispatcher&>(dispatcher);
        const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!self.world_.pair_allowed_now(a, b)) {
            // The algorithm owns the pair's contacts, so destroying it keeps gather_contacts from
            // seeing old ones. Its memory comes from the dispatcher, hence the explicit destructor
            // call and the separate free. The null lets Bullet create a new one once the layers
            // may collide again.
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
    // Bullet calls this at the start of collision detection, so bounds are up to date before pairs
    // are looked for.
    void updateAabbs() override { world_.update_moved_bounds(); }

private:
    PhysicsWorld& world_;
};

// Keeps pairs that can never report anything out of the broadphase.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(PhysicsWorld& world) : world_(world) {}
    // Layers are left out here and tested in the near callback, so that a changed layer or matrix
    // works on pairs that already exist.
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
        // The kind has to be tested before the cast: the user pointer of a collider object leads
        // to a ColliderSlot.
        if (obj->getUserIndex() == object_body) {
            auto* b = static_cast<BodySlot*>(obj->getUserPointer());
            if (b->dynamic) b->rb->activate(true);
        }
        return true;
    }
};

}  // namespace

Vec3 abs_vec(const Vec3& v) { return Vec3(std::abs(v.x), std::abs(v.y), std::abs(v.z)); }

bool near_vec(const Vec3& a, const Vec3& b, float eps) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}

// Close enough that a child need not be placed again: the round trip through a
// transform that a written-back body makes is not a move.
bool near_pose(const btTransform& a, const btTransform& b) {
    // Compared with a squared length, so the tolerance is 1e-5 units.
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between them, so 1e-6 lets through about 0.16 degrees.
    return 1.0f - std::abs(qa.dot(qb)) < 1e-6f;
}

namespace {

// Our drag (v' = v / (1 + drag * dt) per step) as Bullet's damping ((1 - d)^dt).
btScalar bullet_damping(float drag, double dt) {
    // One step must scale the velocity by 1 / (1 + drag * dt), and Bullet scales it by (1 - d)^dt,
    // so d = 1 - per_step^(1 / dt). With drag 1 and dt 0.02, per_step is 0.9804 and d about 0.628;
    // 0.372^0.02 is 0.9804 again. The result holds for that step length alone.
    if (drag <= 0 || dt <= 0) return 0;
    const double per_step = 1.0 / (1.0 + drag * dt);
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(per_step, 1.0 / dt), 0.0, 1.0));
}

// Bullet multiplies what it does to a velocity by these factors along world axes: 0 holds an axis
// still, 1 leaves it alone.
btVector3 axis_factors(const std::array<bool, 3>& frozen) {
    return btVector3(frozen[0] ? 0 : 1, frozen[1] ? 0 : 1, frozen[2] ? 0 : 1);
}

// Removes in constant time by moving the last slot into the gap: taking index 1 out of 5 puts slot
// 4 at index 1 and corrects its list_index. The removed slot is destroyed here, so Bullet and the
// other lists must have let go of it before. Order in the list is not kept.
template <class T>
void swap_remove(std::vector<std::unique_ptr<T>>& list, std::size_t index) {
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        list[index]->list_index = index;
    }
    list.pop_back();
}

}  // namespace
}  // namespace detail

using detail::BodySlot;
using detail::ColliderSlot;
using detail::JointSlot;
using detail::to_bt;
using detail::to_quat;
using detail::to_vec;
using detail::abs_vec;
using detail::near_pose;
using detail::near_vec;

// Each Bullet part keeps raw pointers to the parts made before it, so they are created from the
// bottom up. The dispatcher, the filter and the dynamics world also call back into this object.
PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<detail::PhysicsDispatcher>(config_.get(), *this);
    filter_ = std::make_unique<detail::PairFilter>(*this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<detail::PhysicsDynamics>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get(), *this);
    // Colliders that never move stay out of the per-step bounds update; we update the
    // bounds of what we move (see update_moved_bounds).
    dynamics_->setForceUpdateAllAabbs(false);
    dynamics_->setGravity(to_bt(gravity_));
    tracker_ = std::make_unique<detail::ContactTracker>();
    world_.follow_moved_transforms();
}

PhysicsWorld::~PhysicsWorld() {
    // Joints go first, as their constraints refer to rigid bodies. Clearing slot_ in each
    // component tells those that live longer that they are out of the simulation.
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
    // Users are freed before what they use: constraints refer to rigid bodies, and compounds point
    // at shapes owned by collider slots.
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
}

void PhysicsWorld::set_gravity(const Vec3& g) {
    gravity_ = g;
    dynamics_->setGravity(to_bt(g));
    // Bullet passes new world gravity on to active bodies only. Sleeping ones get it here and are
    // woken, or they would rest under the old pull.
    for (auto& b : bodies_)
        if (b->in_world && b->body->use_gravity()) {
            b->rb->setGravity(to_bt(g));
            if (b->dynamic) b->rb->activate();
        }
}

// ---------------------------------------------------------------- layers

void PhysicsWorld::set_layers_collide(int a, int b, bool on) {
    refresh_profile();
    // Remembered as well as applied, because refresh_profile resets the matrix when the document
    // changes and then replays this list. Later entries win over earlier ones for the same pair.
    matrix_settings_.push_back({a, b, on});
    matrix_.set_collide(a, b, on);
}

void PhysicsWorld::refresh_profile() {
    const auto& doc = world_.profile().document;
    // Documents are told apart by address. profile_read_ lets the first call through even if the
    // two pointers happen to be equal, as they can be with no document.
    if (profile_read_ && doc.get() == profile_document_) return;
    profile_read_ = true;
    profile_document_ = doc.get();
    matrix_.reset();
    if (doc) {
        for (const auto& problem : matrix_.apply_profile(*doc, world_))
            Log::error("Game profile \"" + world_.profile().name + "\": " + problem);
    }
    // Replayed after the profile, so settings made in code override it.
    for (const auto& s : matrix_settings_) matrix_.set_collide(s.a, s.b, s.on);
}

int PhysicsWorld::matrix_layer(const ColliderSlot& s) const {
    // Solid children share one Bullet object with their body, so they count as being on the body's
    // layer. Triggers and static colliders use the layer of their own object.
    if (s.child >= 0 && s.body) return s.body->body->object().layer();
    return s.collider->object().layer();
}

namespace {

struct Side {
    const ColliderSlot* collider = nullptr;
    const BodySlot* body = nullptr;  // the owner, or the body itself
    bool trigger = false;
    bool dynamic_solid = false;
    bool empty = false;
};

// Reduces a Bullet object to what the pair rules need. A collider object never counts as a dynamic
// solid, since solids of a body sit in its compound. A body without solids, or an object of
// neither kind, is empty and can touch nothing.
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
        s.empty = true;
    }
    return s;
}

}  // namespace

// Decides from what the two objects are, without looking at layers. A kinematic body against a
// static wall is refused, as neither side is moved by the solver. A trigger on that kinematic body
// against the same wall is accepted, because a trigger only reports. Static triggers and static
// solids never pair up.
bool PhysicsWorld::pair_possible(const btCollisionObject& a, const btCollisionObject& b) const {
    const Side sa = side_of(a);
    const Side sb = side_of(b);
    if (sa.empty || sb.empty) return false;
    if (!sa.body && !sb.body) return false;  // two static colliders
    // A trigger that follows a body does not report that body's own colliders.
    if (sa.body && sa.body == sb.body) return false;
    // Two solid sides need one that moves by itself.
    if (!sa.trigger && !sb.trigger && !sa.dynamic_solid && !sb.dynamic_solid) return false;
    return true;
}

bool PhysicsWorld::pair_allowed_now(const btCollisionObject& a, const btCollisionObject& b) const {
    // Also guards the casts below: objects of neither kind are turned away here, so what is not a
    // body is a collider.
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
    // Entries sit in one flat list, and those on the same transform are chained through next_same,
    // newest first. With entries 3 and 7 on one transform, the head is 7, 7 leads to 3, and 3 ends
    // the chain.
    const auto index = static_cast<std::uint32_t>(sync_.size());
    index_out = index;
    auto [head, fresh] = sync_heads_.try_emplace(&t, index);
    // Starts with the current stamp, because the caller has just used this pose; the next poll
    // then skips it unless the transform changes again.
    sync_.push_back(SyncEntry{&t, t.change_stamp(), c, b, fresh ? no_entry : head->second, 0});
    head->second = index;
}

void PhysicsWorld::remove_sync(std::size_t index) {
    // Out of its transform's chain...
    auto unlink = [&](std::uint32_t i, std::uint32_t replacement) {
        // Walks to the link that holds i, be it the head or an entry's next_same, and overwrites
        // it. The replacement is i's successor when an entry leaves, or a new index when it is
        // renumbered. An emptied chain loses its head.
        const auto head = sync_heads_.find(sync_[i].transform);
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
        // Runs after the removal, because both entries may share a chain: the last entry's
        // next_same may have pointed at i and is corrected by then. Removing 2 of 6 entries by
        // index turns entry 5 into entry 2, and its slot must learn the new index below.
        unlink(last, i);
        sync_[i] = sync_[last];
        if (sync_[i].collider) sync_[i].collider->sync_index = i;
        if (sync_[i].body) sync_[i].body->sync_index = i;
    }
    sync_.pop_back();
}

BodySlot* PhysicsWorld::find_owner(const SceneObject& object) const {
    // Walks up from the object itself and stops at the nearest body, so a body below another keeps
    // its own colliders. Only bodies now in the simulation are found.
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
        return btTransform(btQuaternion::getIdentity(), to_bt(t.position() + terrain.size() * 0.5f));
    }
    // The pose carries no scale: build_shape puts it into the shape, and point_to_world applies it
    // to the centre.
    return btTransform(to_bt(t.rotation()), to_bt(t.point_to_world(c.center())));
}

// Bullet turns a body about its origin, so the frame's origin is the centre of mass. com_offset is
// already scaled and needs only the rotation. An unrotated body at x = 10 with offset 1 along x
// has its frame at 11; write_back does the reverse.
btTransform PhysicsWorld::body_frame(const BodySlot& b) const {
    const Transform& t = b.body->transform();
    const Quat rot = t.rotation();
    return btTransform(to_bt(rot), to_bt(t.position() + rot * b.com_offset));
}

void PhysicsWorld::build_shape(ColliderSlot& s) {
    // The absolute scale keeps mirrored objects at positive sizes, and it is remembered so that
    // sync_collider can notice a resize. The old shape is freed by the assignment below, so the
    // collider must be detached before this runs again.
    s.shape_scale = abs_vec(s.collider->transform().world_scale());
    s.shape = s.collider->make_shape(s.shape_scale);
}

void PhysicsWorld::update_moved_bounds() {
    // An object listed twice is just updated twice. Pointers here are raw, so whatever leaves the
    // world must pass through forget_moved first.
    for (btCollisionObject* o : moved_) dynamics_->updateSingleAabb(o);
    moved_.clear();
    if (dynamic_count_ == 0) return;
    // Active dynamic bodies move without a transform change and are never listed, so they are
    // refreshed here; sleeping ones have kept their bounds.
    for (auto& b : bodies_)
        if (b->dynamic && b->in_world && b->rb->isActive()) dynamics_->updateSingleAabb(b->rb.get());
}

void PhysicsWorld::forget_moved(const btCollisionObject* o) { std::erase(moved_, o); }

void PhysicsWorld::wake_in_box(const Vec3& lo, const Vec3& hi) {
    if (dynamic_count_ == 0) return;
    detail::WakeCallback cb;
    // Works on broadphase boxes, not exact shapes, so a body that is merely close may wake as
    // well.
    broadphase_->aabbTest(to_bt(lo), to_bt(hi), cb);
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::attach(ColliderSlot& s, BodySlot* owner) {
    // A solid collider with an owner becomes a child of the body's compound; a trigger, a static
    // collider or a terrain gets a Bullet object of its own. The shape must already be built, and
    // the slot must be detached.
    Collider& c = *s.collider;
    s.body = owner;
    if (owner && !s.trigger) {
        const btTransform local = body_frame(*owner).inverse() * collider_pose(s);
        // The index has to match Bullet's child order, because contacts name a child by number and
        // slot_at looks it up in solids.
        s.child = static_cast<int>(owner->solids.size());
        owner->compound->addChildShape(local, s.shape.get());
        owner->solids.push_back(&s);
        // The body takes its surface from its first solid collider.
        if (s.child == 0) {
            owner->rb->setFriction(c.friction());
            owner->rb->setRestitution(c.bounciness());
        }
        compound_changed(*owner, true);
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape.get());
    obj->setUserIndex(detail::object_collider);
    obj->setUserPointer(&s);
    obj->setFriction(c.friction());
    obj->setRestitution(c.bounciness());
    int flags = obj->getCollisionFlags();
    // Bullet still finds the contacts but applies no push.
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (owner) {
        // Bullet skips a pair when both sides are asleep. A trigger that follows a body therefore
        // stays awake, so that it keeps noticing sleeping bodies.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        obj->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Asleep, a static collider costs nothing per step.
        obj->setActivationState(ISLAND_SLEEPING);
    }
    obj->setCollisionFlags(flags);
    obj->setWorldTransform(collider_pose(s));
    s.object = std::move(obj);
    // With PairFilter installed, Bullet asks it instead of comparing these groups and masks.
    dynamics_->addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (owner) {
        owner->followers.push_back(&s);
    } else {
        btVector3 lo, hi;
        // A new static collider may cut into sleeping bodies, which would not react until
        // something woke them.
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        wake_in_box(to_vec(lo), to_vec(hi));
    }
}

void PhysicsWorld::detach(ColliderSlot& s) {
    // Undoes whichever form attach chose, going by child and object and not by the trigger flag.
    // The shape and the sync entry are kept, so the slot can be attached again.
    BodySlot* owner = s.body;
    if (s.child >= 0 && owner) {
        const int i = s.child;
        owner->compound->removeChildShapeByIndex(i);
        // Bullet moved its last child into the gap; so do we.
        ColliderSlot* last = owner->solids.back();
        // With A, B, C and A removed, C takes index 0. If the removed child is the last one, it is
        // assigned to itself and then popped, which is why its own index is reset only afterwards.
        owner->solids[static_cast<std::size_t>(i)] = last;
        last->child = i;
        owner->solids.pop_back();
        s.child = -1;
        compound_changed(*owner, true);
    } else if (s.object) {
        // The bounds are read while the object still exists; bodies that rested on it are woken
        // once it is gone.
        btVector3 lo, hi;
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        dynamics_->removeCollisionObject(s.object.get());
        // Dropped from moved_ before it is freed, or the next bounds update would follow a
        // dangling pointer.
        forget_moved(s.object.get());
        s.object.reset();
        if (owner)
            std::erase(owner->followers, &s);
        else
            wake_in_box(to_vec(lo), to_vec(hi));
    }
    s.body = nullptr;
}

void PhysicsWorld::add_collider(Collider& c) {
    if (c.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    ColliderSlot& s = *slot;
    s.collider = &c;
    s.handle = &c;
    s.serial = ++next_serial_;
    s.trigger = c.is_trigger();
    s.terrain = c.shape() == ColliderShape::terrain;
    s.list_index = colliders_.size();
    c.slot_ = &s;
    // The list holds pointers to slots, so the addresses given to the component, Bullet and the
    // sync list stay valid as it grows or is reordered.
    colliders_.push_back(std::move(slot));
    build_shape(s);
    // A terrain stays static even when it lies below a body.
    attach(s, s.terrain ? nullptr : find_owner(c.object()));
    add_sync(c.transform(), &s, nullptr, s.sync_index);
}

void PhysicsWorld::remove_collider(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    // Bullet, the compound and the sync list all point at the slot, so each lets go before
    // swap_remove destroys it.
    detach(*s);
    remove_sync(s->sync_index);
    c.slot_ = nullptr;
    detail::swap_remove(colliders_, s->list_index);
}

void PhysicsWorld::collider_changed(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    // Detached first because the shape is about to be replaced, and because a new trigger flag can
    // turn a child into an object of its own or back. The sync entry stays, as the transform is
    // the same.
    detach(*s);
    s->trigger = c.is_trigger();
    build_shape(*s);
    attach(*s, s->terrain ? nullptr : find_owner(c.object()));
}

void PhysicsWorld::sync_collider(ColliderSlot& s) {
    Collider& c = *s.collider;
    // Brings one collider up to date after its transform, or one above it, changed. From the
    // heaviest case to the lightest: new owner or size, new place within its body, or just a new
    // world pose.
    BodySlot* owner = s.terrain ? nullptr : find_owner(c.object());
    const Vec3 scale = abs_vec(c.transform().world_scale());
    const bool rescaled = !s.terrain && !near_vec(scale, s.shape_scale, 1e-6f);
    if (owner != s.body || rescaled) {
        // Moved under another body (or out from under one), or resized.
        detach(s);
        // A change of owner alone can use the same shape again.
        if (rescaled) build_shape(s);
        attach(s, owner);
        return;
    }
    if (s.child >= 0) {
        // Moved relative to its body?
        const btTransform local = body_frame(*owner).inverse() * collider_pose(s);
        // When body and collider moved together the local pose is unchanged, and the costlier
        // update of mass and compound is skipped.
        if (!near_pose(local, owner->compound->getChildTransform(s.child))) {
            owner->compound->updateChildTransform(s.child, local, true);
            compound_changed(*owner, false);
        }
        return;
    }
    if (!s.object) return;
    btVector3 lo0, hi0;
    const bool is_static = !owner;
    // The old bounds are taken before the pose is overwritten. Bodies at the old place lose their
    // support and those at the new one get pushed, so the box covering both is woken: a shelf
    // moved from x 0..2 to 5..7 wakes 0..7.
    if (is_static) s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo0, hi0);
    s.object->setWorldTransform(collider_pose(s));
    // Followers need no such wake-up; their bounds are refreshed together in update_moved_bounds.
    if (!is_static) moved_.push_back(s.object.get());
    if (is_static) {
        // Awake objects get new bounds from Bullet; sleeping ones from us.
        dynamics_->updateSingleAabb(s.object.get());
        btVector3 lo1, hi1;
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo1, hi1);
        lo0.setMin(lo1);
        hi0.setMax(hi1);
        wake_in_box(to_vec(lo0), to_vec(hi0));
    }
}

void PhysicsWorld::terrain_changed(HeightfieldTerrain& t, int x0, int z0, int x1, int z1) {
    ColliderSlot* s = t.slot_;
    if (!s || !s->object) return;
    const int res = t.heightmap_resolution();
    const Vec3 size = t.size();
    const Vec3 origin = t.transform().position();
    // Samples include both edges, so there is one gap fewer than samples: 500 units over 513
    // samples gives about 0.977.
    const float dx = size.x / static_cast<float>(res - 1);
    const float dz = size.z / static_cast<float>(res - 1);
    // One sample is added on each side, because a changed sample also tilts the ground towards its
    // neighbours. Samples 10 to 12 at a spacing of 0.977 give x from about 8.8 to 12.7. One unit
    // of height is added at both ends.
    const Vec3 lo = origin + Vec3(static_cast<float>(x0 - 1) * dx, -1.0f, static_cast<float>(z0 - 1) * dz);
    const Vec3 hi = origin + Vec3(static_cast<float>(x1 + 1) * dx, size.y + 1.0f, static_cast<float>(z1 + 1) * dz);
    wake_in_box(lo, hi);
    // Bullet keeps contact points in the terrain's own space; points on moved ground
    // would outlive the ground they stood on.
    if (btBroadphaseProxy* proxy = s->object->getBroadphaseHandle())
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::compound_changed(BodySlot& b, bool membership_changed) {
    if (b.dynamic) {
        btVector3 inertia(0, 0, 0);
        const float mass = b.body->mass();
        // An empty compound has no shape to take inertia from. A solid ball has 2/5 * m * r²,
        // which is 0.1 * m at r = 0.5; zero inertia would tell Bullet that the body cannot turn.
        if (b.solids.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball of radius 0.5
        else
            b.compound->calculateLocalInertia(mass, inertia);
        b.rb->setMassProps(mass, inertia);
        b.rb->updateInertiaTensor();
    }
    // remove_body takes the body out of the world first, so detaching its colliders one by one
    // ends here.
    if (!b.in_world) return;
    if (membership_changed) {
        // Which pairs Bullet may form depends on the children; let it look again.
        place_in_world(b, false);
        // The way out released the body's joints, which are made again at the next rebuild.
        // dynamic_count_ stays right, since it is adjusted only in configure_body and remove_body.
        place_in_world(b, true);
    } else {
        moved_.push_back(b.rb.get());
    }
    if (b.dynamic) b.rb->activate(true);
}

void PhysicsWorld::place_in_world(BodySlot& b, bool in) {
    // Asking for the present state does nothing, so callers need not test it.
    if (in == b.in_world) return;
    if (in) {
        dynamics_->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.in_world = true;
        const bool gravity = b.body->use_gravity() && b.dynamic;
        // Set after the body is added, as Bullet may assign its own gravity to a body that enters.
        b.rb->setGravity(gravity ? to_bt(gravity_) : btVector3(0, 0, 0));
    } else {
        // Constraints refer to the rigid body, so they leave the world before it does.
        release_joints_of(b);
        dynamics_->removeRigidBody(b.rb.get());
        forget_moved(b.rb.get());
        b.in_world = false;
    }
}

void PhysicsWorld::configure_body(BodySlot& b) {
    // Sets everything up from the component's fields, so it serves both the first entry and any
    // later change. Velocities are left alone for a dynamic body.
    PhysicsBody& pb = *b.body;
    // Compared with the state at the end, so that the count moves by one exactly when the body
    // starts or stops being dynamic in the world.
    const bool counted_before = b.in_world && b.dynamic;
    const bool dynamic = !pb.is_kinematic();
    // Bullet sorts bodies into static, kinematic and dynamic as they enter the world.
    if (b.in_world && dynamic != b.dynamic) place_in_world(b, false);
    b.dynamic = dynamic;
    btRigidBody& rb = *b.rb;
    if (dynamic) {
        btVector3 inertia(0, 0, 0);
        if (b.solids.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * pb.mass());  // a ball of radius 0.5
        else
            b.compound->calculateLocalInertia(pb.mass(), inertia);
        rb.setMassProps(pb.mass(), inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        // Left over from being kinematic, this state would keep the body from ever sleeping. It
        // has to be forced, as the ordinary setter refuses to leave it.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    } else {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // Mass 0 marks a body static; ours is moved by its transform.
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
    // The damping is worked out for this step length and does not follow a later change of it
    // until the body is configured again.
    const double dt = world_.time().physics_step;
    rb.setDamping(detail::bullet_damping(pb.drag(), dt), detail::bullet_damping(pb.angular_drag(), dt));
    rb.setLinearFactor(detail::axis_factors(pb.freeze_position()));
    rb.setAngularFactor(detail::axis_factors(pb.freeze_rotation()));
    // The flag keeps Bullet from giving this body the world's gravity when that is set or the body
    // is added.
    rb.setFlags(pb.use_gravity() ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet's default would put bodies coasting slower than 0.8 units per second to sleep.
    rb.setSleepingThresholds(0.05f, 0.05f);
    if (!b.in_world)
        place_in_world(b, true);
    else
        rb.setGravity(pb.use_gravity() && dynamic ? to_bt(gravity_) : btVector3(0, 0, 0));
    if (dynamic) rb.activate(true);
    const bool counted_after = b.in_world && b.dynamic;
    if (counted_before != counted_after) {
        if (counted_after)
            ++dynamic_count_;
        else
            --dynamic_count_;
    }
}

void PhysicsWorld::add_body(PhysicsBody& pb) {
    if (pb.slot_) return;
    // The second body keeps a null slot, so its setters only store values.
    if (bodies_by_object_.count(&pb.object())) {
        Log::warning("Object \"" + pb.object().path() + "\" has two bodies; the second one is left out");
        return;
    }
    auto slot = std::make_unique<BodySlot>();
    BodySlot& b = *slot;
    b.body = &pb;
    b.list_index = bodies_.size();
    b.com_offset = pb.center_of_mass() * pb.transform().world_scale();
    b.compound = std::make_unique<btCompoundShape>(true);
    // Mass 0 and no motion state are placeholders here: configure_body sets the real mass, and
    // write_back copies poses itself.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(detail::object_body);
    b.rb->setUserPointer(&b);
    const btTransform frame = body_frame(b);
    b.rb->setWorldTransform(frame);
    // Both poses start equal; a difference between them would look like movement to Bullet.
    b.rb->setInterpolationWorldTransform(frame);
    pb.slot_ = &b;
    bodies_by_object_[&pb.object()] = &b;
    bodies_.push_back(std::move(slot));
    b.dynamic = false;
    configure_body(b);
    if (b.dynamic) {
        // Comes after configure_body, which clears the velocities of a kinematic body and decides
        // whether this one is dynamic.
        b.rb->setLinearVelocity(to_bt(pb.velocity_));
        b.rb->setAngularVelocity(to_bt(glm::radians(pb.angular_velocity_)));
    }
    add_sync(pb.transform(), nullptr, &b, b.sync_index);
    b.written_stamp = pb.transform().change_stamp();

    // The colliders below now belong to this body, down to the next body.
    std::vector<Collider*> below;
    pb.object().get_components_in_children<Collider>(below);
    for (Collider* c : below) {
        ColliderSlot* s = c->slot_;
        // Colliders without a slot find their owner themselves in add_collider.
        if (!s || s->terrain) continue;
        BodySlot* owner = find_owner(c->object());
        // A collider below a nearer body already has the right owner and is left alone.
        if (owner != s->body) {
            detach(*s);
            attach(*s, owner);
        }
    }
    // Joints that hold nothing may have been waiting for this body, on their own object or at the
    // other end.
    for (auto& j : joints_)
        if (!j->constraint) j->dirty = true;
    joints_dirty_ = true;
}

void PhysicsWorld::remove_body(PhysicsBody& pb) {
    BodySlot* bp = pb.slot_;
    if (!bp) return;
    BodySlot& b = *bp;
    // The simulation's state goes back to the fields, for when it returns.
    if (b.dynamic) {
        pb.velocity_ = to_vec(b.rb->getLinearVelocity());
        pb.angular_velocity_ = glm::degrees(to_vec(b.rb->getAngularVelocity()));
    }
    // Counted before place_in_world clears in_world.
    if (b.in_world && b.dynamic) --dynamic_count_;
    place_in_world(b, false);
    // Taken off the map before the colliders look for an owner, so they go to the next body up or
    // become static.
    bodies_by_object_.erase(&pb.object());
    // A copy, because detach edits both of the body's lists during the loop.
    std::vector<ColliderSlot*> members = b.solids;
    members.insert(members.end(), b.followers.begin(), b.followers.end());
    for (ColliderSlot* s : members) {
        detach(*s);
        attach(*s, find_owner(s->collider->object()));
    }
    remove_sync(b.sync_index);
    pb.slot_ = nullptr;
    detail::swap_remove(bodies_, b.list_index);
}

void PhysicsWorld::body_changed(PhysicsBody& pb) {
    BodySlot* b = pb.slot_;
    if (!b) return;
    // Settings go through configure_body. A new centre of mass needs more, because the children's
    // local poses and the joint frames are measured from it.
    const Vec3 com = pb.center_of_mass() * pb.transform().world_scale();
    if (!near_vec(com, b->com_offset, 1e-6f)) {
        // The body's frame moves; its children and joints are placed again. The joints
        // are marked first: taking the children off lets go of them.
        for (auto& j : joints_)
            if (j->a == b || j->b == b) j->reconnect = true;
        // Triggers are not included: their objects are placed by world pose and do not depend on
        // the body's frame.
        std::vector<ColliderSlot*> solids = b->solids;
        for (ColliderSlot* s : solids) detach(*s);
        b->com_offset = com;
        const btTransform frame = body_frame(*b);
        b->rb->setWorldTransform(frame);
        b->rb->setInterpolationWorldTransform(frame);
        for (ColliderSlot* s : solids) attach(*s, b);
        // Detaching solids has already released the joints; this covers a body that has none.
        release_joints_of(*b);
    }
    configure_body(*b);
}

void PhysicsWorld::body_destroyed(PhysicsBody& pb) {
    (void)pb;
    // Lets rebuild_joints look again at joints that hold nothing, so it can see that a connected
    // body is lost and stop trying.
    for (auto& j : joints_)
        if (!j->constraint) j->dirty = true;
    joints_dirty_ = true;
}

void PhysicsWorld::sync_body(BodySlot& b) {
    PhysicsBody& pb = *b.body;
    // The scale is part of the offset, so resizing the object moves the centre of mass even if the
    // setting is the same. body_changed then places the body at its new frame too.
    const Vec3 com = pb.center_of_mass() * pb.transform().world_scale();
    if (!near_vec(com, b.com_offset, 1e-6f)) {
        body_changed(pb);
        return;
    }
    const btTransform frame = body_frame(b);
    if (b.dynamic) {
        // Moved from outside: a teleport, keeping the velocity.
        b.rb->setWorldTransform(frame);
        // With both poses at the target, the jump itself adds no motion.
        b.rb->setInterpolationWorldTransform(frame);
        b.rb->activate(true);
        if (b.in_world) moved_.push_back(b.rb.get());
        return;
    }
    const btTransform prev = b.rb->getWorldTransform();
    // Bullet takes a kinematic body's velocity from these two poses.
    b.rb->setInterpolationWorldTransform(prev);
    b.rb->setWorldTransform(frame);
    if (b.in_world) moved_.push_back(b.rb.get());
    // Distance over step length: 0.1 units in a step of 0.02 is 5 units per second.
    b.kinematic_velocity = to_vec(frame.getOrigin() - prev.getOrigin()) / static_cast<float>(step_dt_);
    // Marks the step this speed belongs to, so body_velocity can tell a fresh value from an old
    // one.
    b.kinematic_moved_step = step_index_;
    // Bullet wakes what a moving kinematic body touches, not what hangs from it.
    for (auto& j : joints_) {
        if (!j->constraint) continue;
        // The body at the far end, or null if this joint does not hold b or holds on to the world.
        BodySlot* other = j->a == &b ? j->b : j->b == &b ? j->a : nullptr;
        if (other && other->dynamic) other->rb->activate(true);
    }
}

Vec3 PhysicsWorld::body_velocity(const BodySlot& b) const {
    // The speed from before the step, since the solver may already have stopped the body by the
    // time contacts are gathered. PhysicsBody::velocity reads the live value for dynamic bodies
    // instead.
    if (b.dynamic) return b.velocity_before;
    // The speed is not cleared when a kinematic body stops; an older step number makes it read as
    // zero.
    return b.kinematic_moved_step == step_index_ ? b.kinematic_velocity : Vec3(0, 0, 0);
}

void PhysicsWorld::write_back() {
    for (auto& bp : bodies_) {
        BodySlot& b = *bp;
        // A sleeping body has not moved, and writing its pose anyway would mark its transform as
        // moved.
        if (!b.dynamic || !b.rb->isActive()) continue;
        const btTransform& t = b.rb->getWorldTransform();
        const Quat rot = to_quat(t.getRotation());
        // The reverse of body_frame: from the centre of mass back to the object's origin.
        b.body->transform().set_position_and_rotation(to_vec(t.getOrigin()) - rot * b.com_offset, rot);
    }
    // After every write: a body below another moved twice.
    for (auto& bp : bodies_)
        if (bp->dynamic) {
            // With the new stamp recorded, the next poll does not take this write for a teleport.
            // Kinematic bodies are left out, so one carried by a dynamic parent is still noticed.
            const std::uint64_t stamp = bp->body->transform().change_stamp();
            sync_[bp->sync_index].stamp = stamp;
            bp->written_stamp = stamp;
        }
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::add_joint(Joint& j) {
    // Only registers the joint. The constraint is made at the next step, so it does not matter
    // whether the joint or its bodies are enabled first.
    if (j.slot_) return;
    auto slot = std::make_unique<JointSlot>();
    slot->joint = &j;
    slot->list_index = joints_.size();
    j.slot_ = slot.get();
    joints_.push_back(std::move(slot));
    joints_dirty_ = true;
}

void PhysicsWorld::remove_joint(Joint& j) {
    JointSlot* s = j.slot_;
    if (!s) return;
    // Bullet holds a raw pointer, so the constraint leaves the world before it is freed.
    if (s->constraint) dynamics_->removeConstraint(s->constraint.get());
    s->constraint.reset();
    j.slot_ = nullptr;
    detail::swap_remove(joints_, s->list_index);
}

void PhysicsWorld::joint_changed(Joint& j, bool reconnect) {
    JointSlot* s = j.slot_;
    if (!s) return;
    // dirty asks for a new constraint from the kept frames; reconnect also has the frames measured
    // again from the present poses.
    s->dirty = true;
    if (reconnect) s->reconnect = true;
    joints_dirty_ = true;
}

void PhysicsWorld::release_joints_of(BodySlot& b) {
    // The kept frames and the reconnect flag are untouched, so a later rebuild restores the same
    // connection. a and b are cleared because the body's slot may be about to go.
    for (auto& jp : joints_) {
        JointSlot& j = *jp;
        if (j.a != &b && j.b != &b) continue;
        if (j.constraint) dynamics_->removeConstraint(j.constraint.get());
        j.constraint.reset();
        j.a = nullptr;
        j.b = nullptr;
        j.dirty = true;
        joints_dirty_ = true;
    }
}

void PhysicsWorld::rebuild_joints() {
    // Cleared at the start. A joint that has to wait keeps its own dirty flag and is tried again
    // when something sets joints_dirty_, such as a body being added.
    joints_dirty_ = false;
    for (auto& jp : joints_) {
        JointSlot& js = *jp;
        if (!js.dirty) continue;
        if (js.constraint) {
            dynamics_->removeConstraint(js.constraint.get());
            js.constraint.reset();
            js.a = js.b = nullptr;
        }
        Joint& j = *js.joint;
        auto own = bodies_by_object_.find(&j.object());
        if (own == bodies_by_object_.end()) continue;  // waits for a body on its object
        BodySlot* a = own->second;
        PhysicsBody* other = j.connected_body();
        BodySlot* b = nullptr;
        if (!other && j.lost_connected_body()) {
            js.dirty = false;  // slack until connected again
            continue;
        }
        if (other) {
            b = other->slot_;
            if (!b) continue;  // slack while the connected body is switched off
            if (b == a) {
                Log::warning("Joint on \"" + j.object().path() + "\" is connected to its own body; it holds nothing");
                js.dirty = false;
                continue;
            }
        }
        // Frames are used again only for the target they were measured for. Otherwise each rebuild
        // would accept whatever the bodies had drifted to as the new rest pose.
        const bool same_target = js.frames_valid && !js.reconnect &&
                                 (other ? !js.frames_for_world && js.frames_for.get() == other : js.frames_for_world);
        if (!same_target) {
            const Transform& t = j.transform();
            // The joint's frame in the world, then expressed in each body's frame. With bodies at
            // x = 4 and 7 and the anchor at 5, unrotated, the frames lie at 1 and -2. The world's
            // side keeps the world frame as it is.
            const btTransform jw(to_bt(t.rotation() * j.frame_rotation()), to_bt(t.point_to_world(j.anchor())));
            js.frame_a = a->rb->getWorldTransform().inverse() * jw;
            js.frame_b = b ? b->rb->getWorldTransform().inverse() * jw : jw;
            js.frames_valid = true;
            js.frames_for_world = other == nullptr;
            js.frames_for = other;
        }
        js.constraint = j.make_constraint(*a->rb, b ? *b->rb : btTypedConstraint::getFixedBody(), js.frame_a, js.frame_b);
        if (!js.constraint) continue;
        // The second argument switches off collisions between the two linked bodies; a joint to
        // the world leaves them on.
        dynamics_->addConstraint(js.constraint.get(), b != nullptr);
        js.a = a;
        js.b = b;
        js.dirty = false;
        js.reconnect = false;
        // Sleeping bodies would ignore the new constraint.
        if (a->dynamic) a->rb->activate(true);
        if (b && b->dynamic) b->rb->activate(true);
    }
}

std::size_t PhysicsWorld::holding_joint_count() const {
    std::size_t n = 0;
    for (const auto& j : joints_)
        if (j->constraint) ++n;
    return n;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::poll_entry(SyncEntry& e) {
    // A parent and its child can both be listed as moved, so an entry may be reached more than
    // once in a poll. The serial makes it count once.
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
    if (moved_transforms_.empty() || sync_.empty()) return;
    // A new serial makes all entries unseen again without a pass over them.
    ++poll_serial_;
    for (const Transform* moved : moved_transforms_) {
        // Goes through the whole subtree with a stack of its own, because a moved parent changes
        // the world pose of everything below it. The vector is kept between polls to save
        // allocations.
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
    // For queries between steps: poses and bounds are brought up to date, while joints and
    // contacts wait for the next step.
    poll_transforms();
    // Queries right after see the new bounds too.
    update_moved_bounds();
}

void PhysicsWorld::before_physics_step(double dt) {
    // Raised before anything moves, so that kinematic speeds measured from here on belong to this
    // step.
    ++step_index_;
    // sync_body divides by this value, so a zero or negative step falls back to 0.02.
    step_dt_ = dt > 0 ? dt : 0.02;
    refresh_profile();
}

void PhysicsWorld::physics_step(double dt) {
    // Here rather than before the behaviours' physics-step hooks, so that what they
    // move (a crane slewing, a hook lowered) takes part in this very step.
    poll_transforms();
    // After the poll, because joint frames are measured from the body poses it has just updated.
    if (joints_dirty_) rebuild_joints();
    if (dynamic_count_ > 0) {
        // Kept for contacts, which need the speed of arrival and not what the solver leaves of it.
        for (auto& b : bodies_)
            if (b->dynamic) b->velocity_before = to_vec(b->rb->getLinearVelocity());
        // With 0 substeps Bullet advances by exactly dt in one go and carries no remainder into
        // the next call.
        dynamics_->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
        write_back();
    } else {
        // Nothing to integrate: collision detection alone.
        dynamics_->performDiscreteCollisionDetection();
        // Stepping would close a kinematic move by itself; here the previous pose is caught up by
        // hand, so the old movement is not seen again later.
        for (auto& b : bodies_) b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    }
    // All manifolds are read before the tracker delivers, so nothing done in response can disturb
    // that walk.
    gather_contacts();
    tracker_->deliver();
}

ColliderSlot* PhysicsWorld::slot_at(const btCollisionObject& o, int child) const {
    // Finds the collider behind one side of a contact. A collider object names itself; for a body
    // the child number picks the solid.
    if (o.getUserIndex() == detail::object_collider) return static_cast<ColliderSlot*>(o.getUserPointer());
    if (o.getUserIndex() != detail::object_body) return nullptr;
    const auto& b = *static_cast<const BodySlot*>(o.getUserPointer());
    if (child >= 0 && static_cast<std::size_t>(child) < b.solids.size()) return b.solids[static_cast<std::size_t>(child)];
    // Without a usable number the answer is clear only when the body has a single solid; otherwise
    // it is null and the contact is passed over.
    return b.solids.size() == 1 ? b.solids.front() : nullptr;
}

void PhysicsWorld::gather_contacts() {
    tracker_->begin_step();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps manifolds for pairs that are close but not touching.
        if (points == 0) continue;
        const btCollisionObject& o0 = *m->getBody0();
        const btCollisionObject& o1 = *m->getBody1();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            ColliderSlot* c0 = slot_at(o0, p.m_index0);
            ColliderSlot* c1 = slot_at(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (c0->body && c0->body == c1->body) continue;
            const bool trigger = c0->trigger || c1->trigger;
            // Contacts without a trigger count only when at least one side belongs to a dynamic
            // body.
            if (!trigger && !(c0->body && c0->body->dynamic) && !(c1->body && c1->body->dynamic)) continue;
            if (!matrix_.collide(matrix_layer(*c0), matrix_layer(*c1))) continue;
            // A body that hit the floor at 5 units per second may be at rest by now; these values
            // still say 5. Static colliders count as standing still.
            const Vec3 v0 = c0->body ? body_velocity(*c0->body) : Vec3(0, 0, 0);
            const Vec3 v1 = c1->body ? body_velocity(*c1->body) : Vec3(0, 0, 0);
            tracker_->observe(*c0, *c1, p, v0, v1);
        }
    }
}

std::size_t PhysicsWorld::touching_pair_count() const { return tracker_->touching_count(); }

// ---------------------------------------------------------------- queries

std::size_t PhysicsWorld::ray_cast_all(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask,
                                       std::vector<RayHit>& out) const {
    // Emptied even when the arguments are refused, so old hits never remain in a vector used
    // again.
    out.clear();
    const float len = glm::length(direction);
    // The negated tests also refuse NaN, and a direction too short to normalise.
    if (!(len > 1e-12f) || !(max_distance > 0) || mask == 0) return 0;
    const Vec3 dir = direction / len;
    float reach = max_distance;
    if (!std::isfinite(reach)) {
        btVector3 lo, hi;
        broadphase_->getBroadphaseAabb(lo, hi);
        const Vec3 c = to_vec((lo + hi) * 0.5f);
        // An endless ray is cut to reach past everything: the distance to the centre of the
        // bounds, half their diagonal, and 1 to spare. With a cube of edge 20 centred 100 units
        // away, that is 100 + 17.3 + 1 = 118.3.
        reach = glm::length(origin - c) + 0.5f * static_cast<float>((hi - lo).length()) + 1.0f;
    }
    detail::RayQuery q(origin, dir, reach, mask, false, out);
    q.run(*broadphase_);
    // The broadphase visits objects in its own order, not by distance.
    std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return out.size();
}

std::vector<RayHit> PhysicsWorld::ray_cast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                                               LayerMask mask) const {
    std::vector<RayHit> out;
    ray_cast_all(origin, direction, max_distance, mask, out);
    return out;
}

std::optional<RayHit> PhysicsWorld::ray_cast(const Vec3& origin, const Vec3& direction, float max_distance,
                                             LayerMask mask) const {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(max_distance > 0) || mask == 0) return std::nullopt;
    const Vec3 dir = direction / len;
    // An infinite distance is cut to the extent of the broadphase, as in ray_cast_all.
    float reach = max_distance;
    if (!std::isfinite(reach)) {
        btVector3 lo, hi;
        broadphase_->getBroadphaseAabb(lo, hi);
        const Vec3 c = to_vec((lo + hi) * 0.5f);
        reach = glm::length(origin - c) + 0.5f * static_cast<float>((hi - lo).length()) + 1.0f;
    }
    std::vector<RayHit> out;
    detail::RayQuery q(origin, dir, reach, mask, true, out);
    q.run(*broadphase_);
    if (out.empty()) return std::nullopt;
    // Taken without sorting, so it relies on the query, run here with true, to leave the wanted
    // hit in front.
    return out.front();
}

SceneObject* PhysicsWorld::press_at_screen(const Vec2& screen) {
    const Camera* cam = Camera::find_main(world_);
    if (!cam) {
        Log::warning("Pointer press: there is no main camera");
        return nullptr;
    }
    const Ray ray = cam->screen_point_to_ray(screen);
    // The reach is the depth between the camera's near and far planes.
    const auto hit = ray_cast(ray.origin, ray.direction, cam->far_plane() - cam->near_plane());
    SceneObject* o = hit ? hit->object.get() : nullptr;
    if (o) press_object(*o);
    return o;
}

void PhysicsWorld::press_object(SceneObject& object) {
    // The live behaviours are collected first, because a press handler may add or remove
    // components and upset a loop over them. Handles are used so that one destroyed by an earlier
    // handler reads as null and is skipped.
    std::vector<Handle<Behaviour>> live;
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->is_live()) live.emplace_back(b);
    for (auto& h : live)
        if (Behaviour* b = h.get()) b->on_pointer_press();
}

}  // namespace crane
