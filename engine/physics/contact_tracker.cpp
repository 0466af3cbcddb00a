/*
 * Turns the contact points of one simulation step into calls on behaviours. A step runs
 * begin_step, then observe for each point, then deliver, which compares the pairs seen with those
 * in kept_ from the step before, lists the events and only then calls out. A pair is known by its
 * colliders' serials, lower one first, so the order in which Bullet names them does not matter.
 * Trigger pairs give enter, stay and exit; solid pairs give enter alone.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"

namespace crane::detail {

namespace {

// Takes the numeric value of Kind, so reordering that enum means changing this too.
int category(std::uint8_t kind) {
    // Exits, then enters of both kinds in pair order, then stays.
    return kind == 0 ? 0 : kind == 3 ? 2 : 1;
}

}  // namespace

// point_owner_ must match points_ index for index but is emptied in deliver, so a step has to be
// delivered before the next one begins.
void ContactTracker::begin_step() {
    seen_.clear();
    seen_index_.clear();
    points_.clear();
}

void ContactTracker::observe(ColliderSlot& c0, ColliderSlot& c1, const btManifoldPoint& p, const Vec3& velocity0,
                             const Vec3& velocity1) {
    const bool first_is_a = c0.serial < c1.serial;
    ColliderSlot& a = first_is_a ? c0 : c1;
    ColliderSlot& b = first_is_a ? c1 : c0;
    // Serials 7 and 3 give 3 in the high half and 7 in the low half, whichever came first. Sorting
    // by key therefore sorts by the lower serial, then the higher.
    const std::uint64_t key = (static_cast<std::uint64_t>(a.serial) << 32) | b.serial;
    const bool trigger = a.trigger || b.trigger;
    const float distance = p.getDistance();
    const bool touching = distance <= (trigger ? trigger_touch_distance : solid_touch_distance);

    auto [it, inserted] = seen_index_.try_emplace(key, static_cast<std::uint32_t>(seen_.size()));
    if (inserted) {
        // Only the pair's first point sets the velocity, always as a minus b.
        const Vec3 v = first_is_a ? velocity0 - velocity1 : velocity1 - velocity0;
        seen_.push_back(Seen{key, &a, &b, trigger, touching, v, 0, 0});
    } else {
        // One point close enough makes the whole pair touch.
        seen_[it->second].touching = seen_[it->second].touching || touching;
    }
    if (trigger) return;
    // As a sees it: the point on b's surface, the normal from b towards a.
    ContactPoint cp;
    if (first_is_a) {
        cp.point = to_vec(p.getPositionWorldOnB());
        cp.normal = to_vec(p.m_normalWorldOnB);
    } else {
        // Here Bullet's A is our b. Its normal runs from its B to its A, so it is negated to run
        // from b towards a.
        cp.point = to_vec(p.getPositionWorldOnA());
        cp.normal = -to_vec(p.m_normalWorldOnB);
    }
    cp.separation = distance;
    // The pair's key rides along until the pairs are sorted.
    ++seen_[it->second].point_count;
    points_.push_back(cp);
    point_owner_.push_back(key);
}

// Forgets the kept pairs without sending exits; a pair that still touches afterwards counts as
// newly met.
void ContactTracker::clear() {
    begin_step();
    point_owner_.clear();
    kept_.clear();
    next_kept_.clear();
    events_.clear();
    receivers_.clear();
    collisions_.clear();
}

std::size_t ContactTracker::touching_count() const {
    std::size_t n = 0;
    for (const auto& k : kept_)
        if (k.entered) ++n;
    return n;
}

// Appends the live behaviours of the collider's object, then those of its body's object. A body on
// the same object is skipped, or its behaviours would be told twice. Vanished pairs pass no slot,
// so the body is looked up from the collider instead.
void ContactTracker::add_receivers(Collider& c, ColliderSlot* slot) {
    SceneObject& own = c.object();
    auto add_from = [&](SceneObject& o) {
        for (const auto& comp : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->is_live()) receivers_.emplace_back(b);
    };
    add_from(own);
    PhysicsBody* body = slot ? (slot->body ? slot->body->body : nullptr) : c.attached_body();
    if (body && &body->object() != &own) add_from(body->object());
}

Collision ContactTracker::make_collision(const Seen& seen, bool for_a, const Vec3& velocity_a_minus_b) const {
    Collision c;
    ColliderSlot* other = for_a ? seen.b : seen.a;
    c.collider = other->handle;
    c.object = &other->collider->object();
    if (other->body) c.body = other->body->body;
    c.relative_velocity = for_a ? velocity_a_minus_b : -velocity_a_minus_b;
    c.relative_speed = glm::length(c.relative_velocity);
    c.contacts.reserve(seen.point_count);
    for (std::uint32_t i = 0; i < seen.point_count; ++i) {
        const ContactPoint& p = points_[seen.first_point + i];
        if (for_a) {
            c.contacts.push_back(p);
        } else {
            ContactPoint q;
            // With the point at the origin, normal (0, 1, 0) and separation -0.1, a's surface is
            // at (0, -0.1, 0).
            q.point = p.point + p.normal * p.separation;  // on a's surface
            q.normal = -p.normal;
            q.separation = p.separation;
            c.contacts.push_back(q);
        }
    }
    // Keeps the promise of at least one contact for receivers that read the first.
    if (c.contacts.empty()) c.contacts.push_back(ContactPoint{});
    return c;
}

void ContactTracker::add_event(Kind kind, const Handle<Collider>& a, const Handle<Collider>& b, ColliderSlot* slot_a,
                               ColliderSlot* slot_b, const Seen* seen, const Vec3& velocity) {
    Collider* ca = a.get();
    Collider* cb = b.get();
    if (!ca || !cb) return;  // a destroyed collider ends its pairs silently
    Event e;
    e.kind = kind;
    e.a = a;
    e.b = b;
    e.receivers_a_begin = static_cast<std::uint32_t>(receivers_.size());
    add_receivers(*ca, slot_a);
    e.receivers_a_end = e.receivers_b_begin = static_cast<std::uint32_t>(receivers_.size());
    add_receivers(*cb, slot_b);
    e.receivers_b_end = static_cast<std::uint32_t>(receivers_.size());
    // Two entries are added in a row, a's view and then b's; deliver relies on this when it passes
    // collision + 1 for side b.
    if (kind == Kind::collision_enter && seen) {
        e.collision = static_cast<std::int32_t>(collisions_.size());
        collisions_.push_back(make_collision(*seen, true, velocity));
        collisions_.push_back(make_collision(*seen, false, velocity));
    }
    events_.push_back(e);
}

void ContactTracker::deliver() {
    // Gather each pair's points together, in pair order.
    std::sort(seen_.begin(), seen_.end(), [](const Seen& x, const Seen& y) { return x.key < y.key; });
    if (!points_.empty()) {
        std::vector<std::uint32_t> order(points_.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        // The sort is stable so that points of one pair stay in the order observed.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t x, std::uint32_t y) { return point_owner_[x] < point_owner_[y]; });
        sorted_points_.clear();
        for (auto i : order) sorted_points_.push_back(points_[i]);
        points_.swap(sorted_points_);
        std::uint32_t at = 0;
        for (auto& s : seen_) {
            // Point counts of 2, 0 and 3 give starts of 0, 2 and 2.
            s.first_point = at;
            at += s.point_count;
        }
    }
    point_owner_.clear();

    events_.clear();
    receivers_.clear();
    collisions_.clear();
    next_kept_.clear();

    // A solid pair that vanishes is dropped without an event.
    auto vanished = [&](const Kept& k) {
        if (k.trigger && k.entered) add_event(Kind::trigger_exit, k.a, k.b, nullptr, nullptr, nullptr, k.velocity);
    };
    auto present = [&](const Seen& s, const Kept* k) {
        // A collider switched between solid and trigger ends the old pair and starts afresh.
        if (k && k->trigger != s.trigger) {
            vanished(*k);
            k = nullptr;
        }
        // The velocity from when the pair first appeared is kept, even if it only touches some
        // steps later, because by then the contact may have changed it.
        const Vec3 velocity = k ? k->velocity : s.velocity;
        const bool before = k && k->entered;
        bool now;
        if (s.trigger) {
            now = s.touching;
            if (now && !before)
                add_event(Kind::trigger_enter, s.a->handle, s.b->handle, s.a, s.b, &s, velocity);
            else if (now && before)
                add_event(Kind::trigger_stay, s.a->handle, s.b->handle, s.a, s.b, &s, velocity);
            else if (!now && before)
                add_event(Kind::trigger_exit, s.a->handle, s.b->handle, s.a, s.b, &s, velocity);
        } else {
            // Once met, a solid pair stays met while Bullet keeps points for it.
            now = before || s.touching;
            if (now && !before) add_event(Kind::collision_enter, s.a->handle, s.b->handle, s.a, s.b, &s, velocity);
        }
        next_kept_.push_back(Kept{s.key, s.a->handle, s.b->handle, s.trigger, now, velocity});
    };

    // Merges two lists sorted by key; kept_ is sorted because it was filled in this same order.
    // With keys 1 and 3 seen and 1 and 2 kept, 1 continues, 2 vanishes and 3 is new.
    std::size_t i = 0, j = 0;
    while (i < seen_.size() || j < kept_.size()) {
        if (i == seen_.size() || (j < kept_.size() && kept_[j].key < seen_[i].key)) {
            vanished(kept_[j++]);
        } else if (j == kept_.size() || seen_[i].key < kept_[j].key) {
            present(seen_[i++], nullptr);
        } else {
            present(seen_[i++], &kept_[j++]);
        }
    }
    kept_.swap(next_kept_);

    // Being stable, this keeps pair order within each category.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        return category(static_cast<std::uint8_t>(x.kind)) < category(static_cast<std::uint8_t>(y.kind));
    });

    // Hand out. Nothing here touches Bullet or the lists above, so whatever the
    // behaviours do only shows in the next step.
    auto side = [&](const Event& e, const Handle<Collider>& self, const Handle<Collider>& other_h,
                    std::uint32_t begin, std::uint32_t end, std::int32_t collision) {
        for (std::uint32_t r = begin; r < end; ++r) {
            // The handles are resolved again for each receiver, since the previous call may have
            // destroyed something. A lost collider ends this side; a lost behaviour is only
            // skipped.
            Collider* other = other_h.get();
            if (!other || !self.get()) return;
            Behaviour* b = receivers_[r].get();
            if (!b) continue;
            switch (e.kind) {
                case Kind::trigger_enter: b->on_trigger_enter(*other); break;
                case Kind::trigger_stay: b->on_trigger_stay(*other); break;
                case Kind::trigger_exit: b->on_trigger_exit(*other); break;
                case Kind::collision_enter: b->on_collision_enter(collisions_[static_cast<std::size_t>(collision)]); break;
            }
        }
    };
    for (const Event& e : events_) {
        side(e, e.a, e.b, e.receivers_a_begin, e.receivers_a_end, e.collision);
        side(e, e.b, e.a, e.receivers_b_begin, e.receivers_b_end, e.collision + 1);
    }
}

}  // namespace crane::detail
