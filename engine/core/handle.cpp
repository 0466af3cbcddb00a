/*
 * Owns the slot table behind every handle: constructing a Tracked claims a slot, destroying it
 * frees the slot under a new generation.
 */
#include "engine/core/handle.h"

#include <vector>

#include "engine/core/assert.h"

namespace crane {

namespace detail {
TrackSlot* track_slots = nullptr;
uint32_t track_slot_count = 0;

void handle_target_gone(const std::type_info& type) {
    assert_failed(__FILE__, __LINE__,
                  "a handle to a " + readable_type_name(type) + " was followed, but the object is gone or was never set");
}
}  // namespace detail

namespace {

struct Table {
    std::vector<detail::TrackSlot> slots;
    std::vector<uint32_t> free;
    Table() {
        slots.push_back({});  // slot 0 is never used
        publish();
    }
    // Must run after each growth of slots, which may move the storage that inline look-ups read.
    void publish() {
        detail::track_slots = slots.data();
        detail::track_slot_count = static_cast<uint32_t>(slots.size());
    }
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

Tracked::Tracked() {
    auto& t = table();
    if (!t.free.empty()) {
        index_ = t.free.back();
        t.free.pop_back();
    } else {
        index_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        t.publish();
    }
    t.slots[index_].object = this;
    generation_ = t.slots[index_].generation;
}

Tracked::~Tracked() {
    auto& t = table();
    auto& s = t.slots[index_];
    s.object = nullptr;
    // If slot 5 held generation 1, the next object there gets 2, so an old handle (5, 1) resolves
    // to null.
    if (++s.generation == 0) s.generation = 1;  // 0 means "unset"
    t.free.push_back(index_);
}

}  // namespace crane
