/*
 * Keeps Bullet's objects in step with the scene's components: a collider, body or joint gets a
 * slot holding its Bullet side, and the component points back at that slot. A solid collider below
 * a body becomes a child of the body's compound shape; triggers and colliders without a body get a
 * collision object of their own. Changes of membership go through detach() and then attach(),
 * which also wake the neighbours or refresh the body's mass. Taking a body out of Bullet's world
 * lets go of its joints and marks them dirty, and rebuild_joints() later makes their constraints
 * again from the bodies registered by then. Awake objects that move are queued in moved_, so
 * whatever leaves Bullet's world has to leave that list too.
 */
#include "engine/physics/physics_world.h"

// The world's colliders, bodies and joints; construction, stepping and queries live in
// physics_world.cpp.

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

// Compares axis by axis, the limit included. The callers use it to tell a real change of scale or
// centre of mass from rounding, since either one means placing shapes again.
bool near_vec(const Vec3& a, const Vec3& b, float eps) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}

// Close enough that a child need not be placed again: the round trip through a
// transform that a written-back body makes is not a move.
bool near_pose(const btTransform& a, const btTransform& b) {
    // The length is squared, so the limit is a distance of 0.00001 units.
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so 1e-6 lets through about 0.0028
    // radians, or 0.16 degrees.
    return 1.0f - std::abs(qa.dot(qb)) < 1e-6f;
}

namespace {

// Our drag (v' = v / (1 + drag * dt) per step) as Bullet's damping ((1 - d)^dt).
btScalar bullet_damping(float drag, double dt) {
    // Also keeps the 1 / dt below from dividing by zero.
    if (drag <= 0 || dt <= 0) return 0;
    const double per_step = 1.0 / (1.0 + drag * dt);
    // Taking the 1/dt-th power undoes the power of dt that Bullet applies. With drag 1 and dt
    // 0.02, per_step is 1 / 1.02 = 0.9804, its 50th power is 0.3715 and the damping 0.6285;
    // Bullet's 0.3715^0.02 gives 0.9804 per step again.
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(per_step, 1.0 / dt), 0.0, 1.0));
}

// Bullet multiplies velocity changes by these factors per axis, so 0 holds an axis still and 1
// leaves it free.
btVector3 axis_factors(const std::array<bool, 3>& frozen) {
    return btVector3(frozen[0] ? 0 : 1, frozen[1] ? 0 : 1, frozen[2] ? 0 : 1);
}

// Removes in constant time by moving the last slot into the gap, so the list's order is not kept:
// taking index 1 out of four puts the former index 3 there and renumbers it. The removed slot is
// destroyed here, so callers clear the component's pointer to it first and do not touch the slot
// afterwards.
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

// ---------------------------------------------------------------- colliders

void PhysicsWorld::attach(ColliderSlot& s, BodySlot* owner) {
    // The slot must be detached and its shape built. It ends up in one of three ways: as a child
    // of the owner's compound (solid with a body), as a kinematic object following the owner
    // (trigger with a body), or as a sleeping static object (no body).
    Collider& c = *s.collider;
    s.body = owner;
    if (owner && !s.trigger) {
        const btTransform local = body_frame(*owner).inverse() * collider_pose(s);
        // The child index is also the position in solids. Bullet appends new children as well, so
        // both lists stay parallel, and detach() relies on that.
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
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A body's trigger is moved by its transform, so it is kinematic, and it is kept from falling
    // asleep so that it stays among the awake objects.
    if (owner) {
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
    dynamics_->addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (owner) {
        owner->followers.push_back(&s);
    } else {
        // Sleeping bodies would not notice a new obstacle by themselves, so those within its
        // bounds are woken.
        btVector3 lo, hi;
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        wake_in_box(to_vec(lo), to_vec(hi));
    }
}

// Undoes attach() but keeps the shape, so the slot can be attached again at once. Bullet refers to
// the shape by plain pointer, which is why callers detach before building a new one.
void PhysicsWorld::detach(ColliderSlot& s) {
    BodySlot* owner = s.body;
    if (s.child >= 0 && owner) {
        const int i = s.child;
        owner->compound->removeChildShapeByIndex(i);
        // Bullet moved its last child into the gap; so do we.
        ColliderSlot* last = owner->solids.back();
        // With solids A, B, C and A taken out, C moves to index 0 and the list becomes C, B. If
        // the slot is itself the last one, it is written over itself and popped, so its child
        // index may be reset to -1 only after this.
        owner->solids[static_cast<std::size_t>(i)] = last;
        last->child = i;
        owner->solids.pop_back();
        s.child = -1;
        compound_changed(*owner, true);
    } else if (s.object) {
        // The bounds are read while the object still exists; whatever rested on a static collider
        // is woken once it is gone.
        btVector3 lo, hi;
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        dynamics_->removeCollisionObject(s.object.get());
        // The moved list holds plain pointers and would otherwise keep one to a destroyed object.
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
    // Slots are allocated one by one, so this pointer stays good while the list grows or is
    // reordered.
    c.slot_ = &s;
    colliders_.push_back(std::move(slot));
    build_shape(s);
    // The shape has to exist before this. Terrain is kept out of bodies even when its object lies
    // below one.
    attach(s, s.terrain ? nullptr : find_owner(c.object()));
    add_sync(c.transform(), &s, nullptr, s.sync_index);
}

void PhysicsWorld::remove_collider(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    detach(*s);
    remove_sync(s->sync_index);
    c.slot_ = nullptr;
    detail::swap_remove(colliders_, s->list_index);
}

// Rebuilds the Bullet side from the component's present settings but keeps the same slot, so its
// serial, list index and entry in the sync list carry on. A collider that is not registered is
// ignored; it is read afresh when added.
void PhysicsWorld::collider_changed(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    detach(*s);
    s->trigger = c.is_trigger();
    build_shape(*s);
    attach(*s, s->terrain ? nullptr : find_owner(c.object()));
}

void PhysicsWorld::sync_collider(ColliderSlot& s) {
    Collider& c = *s.collider;
    BodySlot* owner = s.terrain ? nullptr : find_owner(c.object());
    // Signs are dropped: going from scale 2 to -2 on an axis does not count as a resize, going
    // from 2 to 3 does.
    const Vec3 scale = abs_vec(c.transform().world_scale());
    const bool rescaled = !s.terrain && !near_vec(scale, s.shape_scale, 1e-6f);
    if (owner != s.body || rescaled) {
        // Moved under another body (or out from under one), or resized.
        detach(s);
        if (rescaled) build_shape(s);
        attach(s, owner);
        return;
    }
    if (s.child >= 0) {
        // Moved relative to its body?
        const btTransform local = body_frame(*owner).inverse() * collider_pose(s);
        // A collider carried along by its body keeps its local pose and ends here. Without the
        // check, each movement of the body would work out its inertia again and wake it.
        if (!near_pose(local, owner->compound->getChildTransform(s.child))) {
            owner->compound->updateChildTransform(s.child, local, true);
            compound_changed(*owner, false);
        }
        return;
    }
    if (!s.object) return;
    btVector3 lo0, hi0;
    const bool is_static = !owner;
    if (is_static) s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo0, hi0);
    s.object->setWorldTransform(collider_pose(s));
    if (!is_static) moved_.push_back(s.object.get());
    if (is_static) {
        // Awake objects get new bounds from Bullet; sleeping ones from us.
        dynamics_->updateSingleAabb(s.object.get());
        btVector3 lo1, hi1;
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo1, hi1);
        // Joins the old and the new bounds, so that both what rested on the collider and what it
        // arrives at wake up. A platform going from x 0..2 to x 5..7 wakes everything in x 0..7.
        lo0.setMin(lo1);
        hi0.setMax(hi1);
        wake_in_box(to_vec(lo0), to_vec(hi0));
    }
}

void PhysicsWorld::terrain_changed(HeightfieldTerrain& t, int x0, int z0, int x1, int z1) {
    ColliderSlot* s = t.slot_;
    if (!s || !s->object) return;
    // The range is in heightmap samples, and the resolution must be at least 2 for the spacing
    // below. It is widened by one sample on each side, since the cells around a changed sample
    // reach that far: with a spacing of 1, samples 10 to 12 wake x 9 to 13 from the terrain's
    // origin. The box spans the full height plus a unit above and below.
    const int res = t.heightmap_resolution();
    const Vec3 size = t.size();
    const Vec3 origin = t.transform().position();
    const float dx = size.x / static_cast<float>(res - 1);
    const float dz = size.z / static_cast<float>(res - 1);
    const Vec3 lo = origin + Vec3(static_cast<float>(x0 - 1) * dx, -1.0f, static_cast<float>(z0 - 1) * dz);
    const Vec3 hi = origin + Vec3(static_cast<float>(x1 + 1) * dx, size.y + 1.0f, static_cast<float>(z1 + 1) * dz);
    wake_in_box(lo, hi);
    // Bullet keeps contact points in the terrain's own space; points on moved ground
    // would outlive the ground they stood on.
    if (btBroadphaseProxy* proxy = s->object->getBroadphaseHandle())
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dynamics_->getDispatcher());
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::compound_changed(BodySlot& b, bool membership_changed) {
    // Mass properties follow the children: a shape added, removed or shifted changes how hard the
    // body is to turn.
    if (b.dynamic) {
        btVector3 inertia(0, 0, 0);
        const float mass = b.body->mass();
        // An empty compound has no volume to take an inertia from, and Bullet reads zero as unable
        // to turn. A ball has 2/5 * m * r^2, which for r = 0.5 is 0.1 * m, so a mass of 10 gives 1
        // about each axis.
        if (b.solids.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball of radius 0.5
        else
            b.compound->calculateLocalInertia(mass, inertia);
        b.rb->setMassProps(mass, inertia);
        b.rb->updateInertiaTensor();
    }
    if (!b.in_world) return;
    // Going out also lets go of the body's joints. They come back in the next rebuild with the
    // frames they had, so a new collider does not shift a joint's anchor.
    if (membership_changed) {
        // Which pairs Bullet may form depends on the children; let it look again.
        place_in_world(b, false);
        place_in_world(b, true);
    } else {
        moved_.push_back(b.rb.get());
    }
    if (b.dynamic) b.rb->activate(true);
}

// Does nothing if the body is already where it is asked to be. It leaves dynamic_count_ alone:
// callers that change whether a body counts adjust it themselves.
void PhysicsWorld::place_in_world(BodySlot& b, bool in) {
    if (in == b.in_world) return;
    if (in) {
        dynamics_->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.in_world = true;
        const bool gravity = b.body->use_gravity() && b.dynamic;
        // Comes after the add, because Bullet gives its own world gravity to dynamic bodies as
        // they enter unless they opt out.
        b.rb->setGravity(gravity ? to_bt(gravity_) : btVector3(0, 0, 0));
    } else {
        // Constraints refer to the body, so they have to leave Bullet's world before it does.
        release_joints_of(b);
        dynamics_->removeRigidBody(b.rb.get());
        forget_moved(b.rb.get());
        b.in_world = false;
    }
}

void PhysicsWorld::configure_body(BodySlot& b) {
    PhysicsBody& pb = *b.body;
    // The count is corrected at the end by comparing before and after, so calling this again
    // without a change of kind does not count a body twice. A new body starts as not counted.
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
        // Left over from a kinematic spell, this state would keep the body awake for good. It has
        // to be forced, as Bullet's plain setter refuses to leave it.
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
    // The damping matches the drag for this step length, so it is worked out from the world's step
    // setting.
    const double dt = world_.time().physics_step;
    rb.setDamping(detail::bullet_damping(pb.drag(), dt), detail::bullet_damping(pb.angular_drag(), dt));
    rb.setLinearFactor(detail::axis_factors(pb.freeze_position()));
    rb.setAngularFactor(detail::axis_factors(pb.freeze_rotation()));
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
    if (bodies_by_object_.count(&pb.object())) {
        Log::warning("Object \"" + pb.object().path() + "\" has two bodies; the second one is left out");
        return;
    }
    auto slot = std::make_unique<BodySlot>();
    BodySlot& b = *slot;
    b.body = &pb;
    b.list_index = bodies_.size();
    // The offset must be known before body_frame() is used, as the body's frame sits at the centre
    // of mass.
    b.com_offset = pb.center_of_mass() * pb.transform().world_scale();
    b.compound = std::make_unique<btCompoundShape>(true);
    // Starts with mass 0; configure_body() below gives it the real mass and kind and puts it into
    // the world.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(detail::object_body);
    b.rb->setUserPointer(&b);
    const btTransform frame = body_frame(b);
    b.rb->setWorldTransform(frame);
    b.rb->setInterpolationWorldTransform(frame);
    pb.slot_ = &b;
    bodies_by_object_[&pb.object()] = &b;
    bodies_.push_back(std::move(slot));
    b.dynamic = false;
    configure_body(b);
    if (b.dynamic) {
        // Takes up the velocity kept in the fields, where remove_body() stores it. The component
        // has degrees per second and Bullet radians: 180 becomes 3.14.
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
        if (!s || s->terrain) continue;
        BodySlot* owner = find_owner(c->object());
        // Colliders that have a nearer body of their own find the same owner as before and are
        // left alone.
        if (owner != s->body) {
            detach(*s);
            attach(*s, owner);
        }
    }
    // A joint without a constraint may have been waiting for this very body, so each of them gets
    // another try.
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
    // Has to come before the body is taken out, since in_world is false after that.
    if (b.in_world && b.dynamic) --dynamic_count_;
    // Done before the colliders are moved: with the body out of the world, compound_changed()
    // stops early instead of taking it out and in again for each child.
    place_in_world(b, false);
    bodies_by_object_.erase(&pb.object());
    // A copy, since detach() edits both lists. With the body gone from the map, each collider goes
    // to the next body up, or stands alone.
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
    const Vec3 com = pb.center_of_mass() * pb.transform().world_scale();
    if (!near_vec(com, b->com_offset, 1e-6f)) {
        // The body's frame moves; its children and joints are placed again. The joints
        // are marked first: taking the children off lets go of them.
        for (auto& j : joints_)
            if (j->a == b || j->b == b) j->reconnect = true;
        // A copy again, as detaching empties the list. Followers stay as they are, because they
        // are placed by their own world pose and not relative to the body's frame.
        std::vector<ColliderSlot*> solids = b->solids;
        for (ColliderSlot* s : solids) detach(*s);
        b->com_offset = com;
        const btTransform frame = body_frame(*b);
        b->rb->setWorldTransform(frame);
        b->rb->setInterpolationWorldTransform(frame);
        for (ColliderSlot* s : solids) attach(*s, b);
        // A body without solid colliders went through no detach above, so its joints may still be
        // held with frames measured from the old centre.
        release_joints_of(*b);
    }
    configure_body(*b);
}

// Joints that let go of the body have no constraint, so they are marked to be looked at once more.
// Those that have lost their connected body are then settled as slack in rebuild_joints().
void PhysicsWorld::body_destroyed(PhysicsBody& pb) {
    (void)pb;
    for (auto& j : joints_)
        if (!j->constraint) j->dirty = true;
    joints_dirty_ = true;
}

void PhysicsWorld::sync_body(BodySlot& b) {
    PhysicsBody& pb = *b.body;
    const Vec3 com = pb.center_of_mass() * pb.transform().world_scale();
    // A change of scale moves the centre of mass as well; body_changed() then places the frame
    // itself.
    if (!near_vec(com, b.com_offset, 1e-6f)) {
        body_changed(pb);
        return;
    }
    const btTransform frame = body_frame(b);
    if (b.dynamic) {
        // Moved from outside: a teleport, keeping the velocity.
        b.rb->setWorldTransform(frame);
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
    // Distance over step length: moving 0.1 units in a step of 0.02 s is 5 units per second. The
    // step's index is kept with it, so the value counts for that step alone.
    b.kinematic_velocity = to_vec(frame.getOrigin() - prev.getOrigin()) / static_cast<float>(step_dt_);
    b.kinematic_moved_step = step_index_;
    // Bullet wakes what a moving kinematic body touches, not what hangs from it.
    for (auto& j : joints_) {
        if (!j->constraint) continue;
        BodySlot* other = j->a == &b ? j->b : j->b == &b ? j->a : nullptr;
        if (other && other->dynamic) other->rb->activate(true);
    }
}

// A kinematic body that did not move in this step has an older index and gives zero, so nothing
// has to reset its velocity when it stops.
Vec3 PhysicsWorld::body_velocity(const BodySlot& b) const {
    if (b.dynamic) return b.velocity_before;
    return b.kinematic_moved_step == step_index_ ? b.kinematic_velocity : Vec3(0, 0, 0);
}

void PhysicsWorld::write_back() {
    for (auto& bp : bodies_) {
        BodySlot& b = *bp;
        // Sleeping bodies have not moved, so their transforms are left untouched.
        if (!b.dynamic || !b.rb->isActive()) continue;
        const btTransform& t = b.rb->getWorldTransform();
        const Quat rot = to_quat(t.getRotation());
        // Bullet's origin is the centre of mass, the transform's is the object's own. With an
        // offset of (0, 0.5, 0) and no rotation, a Bullet height of 2.5 is written as 2; the
        // offset turns with the body.
        b.body->transform().set_position_and_rotation(to_vec(t.getOrigin()) - rot * b.com_offset, rot);
    }
    // After every write: a body below another moved twice.
    for (auto& bp : bodies_)
        if (bp->dynamic) {
            // Taking over the new stamp keeps the next poll from seeing our own write as a move
            // from outside, which sync_body() would treat as a teleport and a reason to wake the
            // body.
            const std::uint64_t stamp = bp->body->transform().change_stamp();
            sync_[bp->sync_index].stamp = stamp;
            bp->written_stamp = stamp;
        }
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::add_joint(Joint& j) {
    // Makes the slot alone. The constraint waits for rebuild_joints(), as the bodies it needs may
    // not be registered yet.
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
    // Bullet's world keeps a plain pointer to the constraint, so it is taken out before being
    // destroyed.
    if (s->constraint) dynamics_->removeConstraint(s->constraint.get());
    s->constraint.reset();
    j.slot_ = nullptr;
    detail::swap_remove(joints_, s->list_index);
}

// With reconnect, the joint's frames are measured again from where the bodies are now; without it,
// the new settings apply to the frames already held.
void PhysicsWorld::joint_changed(Joint& j, bool reconnect) {
    JointSlot* s = j.slot_;
    if (!s) return;
    s->dirty = true;
    if (reconnect) s->reconnect = true;
    joints_dirty_ = true;
}

// Clears both body pointers, so that a slot does not refer to a body that is about to go, and
// leaves the frames in place for when the joint holds again.
void PhysicsWorld::release_joints_of(BodySlot& b) {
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
    // Cleared first. Joints skipped below while still dirty wait without costing anything, until
    // some change raises this flag again and they are tried once more.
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
        // No connected body can mean two things: one that was lost leaves the joint slack, while a
        // joint that did not lose one is tied to the world further down.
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
        // Frames are kept while the joint's target is the same, so a body switched off and on
        // again is held at its original anchor and not wherever it happens to be by then.
        const bool same_target = js.frames_valid && !js.reconnect &&
                                 (other ? !js.frames_for_world && js.frames_for.get() == other : js.frames_for_world);
        if (!same_target) {
            const Transform& t = j.transform();
            const btTransform jw(to_bt(t.rotation() * j.frame_rotation()), to_bt(t.point_to_world(j.anchor())));
            // The joint's world pose is expressed in each body's frame. With body a at x = 2, body
            // b at x = 5 and the anchor at x = 3, all unrotated, the frames lie at x = 1 and x =
            // -2. The fixed body stands at the world's origin, so for it the world pose serves as
            // it is.
            js.frame_a = a->rb->getWorldTransform().inverse() * jw;
            js.frame_b = b ? b->rb->getWorldTransform().inverse() * jw : jw;
            js.frames_valid = true;
            js.frames_for_world = other == nullptr;
            js.frames_for = other;
        }
        js.constraint = j.make_constraint(*a->rb, b ? *b->rb : btTypedConstraint::getFixedBody(), js.frame_a, js.frame_b);
        // Stays dirty, so a later rebuild tries again.
        if (!js.constraint) continue;
        // The second argument turns off collisions between the two linked bodies; a joint to the
        // world has no such pair.
        dynamics_->addConstraint(js.constraint.get(), b != nullptr);
        js.a = a;
        js.b = b;
        js.dirty = false;
        js.reconnect = false;
        if (a->dynamic) a->rb->activate(true);
        if (b && b->dynamic) b->rb->activate(true);
    }
}

// Counts the joints Bullet holds at the moment; waiting and slack ones have no constraint and are
// left out.
std::size_t PhysicsWorld::holding_joint_count() const {
    std::size_t n = 0;
    for (const auto& j : joints_)
        if (j->constraint) ++n;
    return n;
}

}  // namespace crane
