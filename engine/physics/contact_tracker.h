#pragma once
// Turns each step's touching pairs into trigger and collision events and hands them
// out. Internal to engine/physics; see physics_world.h for the rules.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_records.h"

namespace crane {
class Behaviour;
}

namespace crane::detail {

class ContactTracker {
public:
    // How close counts as touching, world units (negative: overlapping).
    static constexpr float solid_touch_distance = 0.001f;
    static constexpr float trigger_touch_distance = 0.0f;

    void begin_step();
    // One contact point of Bullet's between two colliders taking part in this step.
    // side velocities: of each collider's body, as they entered the step.
    void observe(ColliderSlot& c0, ColliderSlot& c1, const btManifoldPoint& p, const Vec3& velocity0,
                 const Vec3& velocity1);
    // Compares with the last step and hands out the events.
    void deliver();
    std::size_t touching_count() const;
    void clear();

private:
    enum class Kind : std::uint8_t { trigger_exit, trigger_enter, collision_enter, trigger_stay };

    struct Seen {
        std::uint64_t key;
        ColliderSlot* a;  // the side with the lower serial
        ColliderSlot* b;
        bool trigger;
        bool touching;
        Vec3 velocity;  // a's minus b's
        std::uint32_t first_point;
        std::uint32_t point_count;
    };
    struct Kept {
        std::uint64_t key;
        Handle<Collider> a;
        Handle<Collider> b;
        bool trigger;
        bool entered;
        Vec3 velocity;
    };
    struct Event {
        Kind kind;
        Handle<Collider> a;
        Handle<Collider> b;
        std::uint32_t receivers_a_begin, receivers_a_end;
        std::uint32_t receivers_b_begin, receivers_b_end;
        std::int32_t collision = -1;  // index of a's view; b's follows it
    };

    void add_event(Kind kind, const Handle<Collider>& a, const Handle<Collider>& b, ColliderSlot* slot_a,
                   ColliderSlot* slot_b, const Seen* seen, const Vec3& velocity);
    void add_receivers(Collider& c, ColliderSlot* slot);
    Collision make_collision(const Seen& seen, bool for_a, const Vec3& velocity_a_minus_b) const;

    std::vector<Seen> seen_;
    std::unordered_map<std::uint64_t, std::uint32_t> seen_index_;
    std::vector<ContactPoint> points_;  // as a sees them
    std::vector<std::uint64_t> point_owner_;  // each point's pair key, while gathering
    std::vector<ContactPoint> sorted_points_;
    std::vector<Kept> kept_;            // last step's pairs, by key
    std::vector<Kept> next_kept_;
    std::vector<Event> events_;
    std::vector<Handle<Behaviour>> receivers_;
    std::vector<Collision> collisions_;
};

}  // namespace crane::detail
