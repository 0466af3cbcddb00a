#include "engine/core/handle.h"

#include <vector>

namespace crane {
namespace {

struct Slot {
    Tracked* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<uint32_t> free;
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
        t.slots.push_back(Slot{});
    }
    t.slots[index_].object = this;
    generation_ = t.slots[index_].generation;
}

Tracked::~Tracked() {
    auto& t = table();
    auto& s = t.slots[index_];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;  // 0 means "unset"
    t.free.push_back(index_);
}

Tracked* Tracked::resolve(uint32_t index, uint32_t generation) {
    auto& t = table();
    if (index >= t.slots.size()) return nullptr;
    const auto& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace crane
