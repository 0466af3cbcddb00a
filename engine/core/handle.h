#pragma once
// Generation-checked handles. Every scene object and component is Tracked: it owns a
// slot in one process-wide table; destroying it bumps the slot's generation, so every
// handle to it reads as unset from then on.
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace crane {

class Tracked;

namespace detail {
struct TrackSlot {
    Tracked* object = nullptr;
    uint32_t generation = 1;
};
// The slot table's storage, kept where an inline look-up can read it: handles are read
// many times a frame.
extern TrackSlot* track_slots;
extern uint32_t track_slot_count;
// A handle followed to an object that is gone (or was never set): a programmer error,
// stopped through the assert hook with the type's name.
[[noreturn]] void handle_target_gone(const std::type_info& type);
}  // namespace detail

class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    uint32_t track_index() const { return index_; }
    uint32_t track_generation() const { return generation_; }

    static Tracked* resolve(uint32_t index, uint32_t generation) {
        if (index >= detail::track_slot_count) return nullptr;
        const detail::TrackSlot& s = detail::track_slots[index];
        return s.generation == generation ? s.object : nullptr;
    }

private:
    uint32_t index_;
    uint32_t generation_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { set(p); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : index_(other.raw_index()), generation_(other.raw_generation()) {}

    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Tracked::resolve(index_, generation_));
    }
    // Following a handle needs a live target; test it (or use get()) where it may be gone.
    T* operator->() const { return &live(); }
    T& operator*() const { return live(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_set() const { return get() != nullptr; }
    void reset() { index_ = 0; generation_ = 0; }
    void set(T* p) {
        if (p) {
            index_ = p->track_index();
            generation_ = p->track_generation();
        } else {
            reset();
        }
    }
    Handle& operator=(T* p) { set(p); return *this; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    uint32_t raw_index() const { return index_; }
    uint32_t raw_generation() const { return generation_; }
    // For reference fixing after a copy; the caller knows the target's type.
    void set_raw(uint32_t index, uint32_t generation) { index_ = index; generation_ = generation; }

private:
    T& live() const {
        T* p = get();
        if (!p) [[unlikely]]
            detail::handle_target_gone(typeid(T));
        return *p;
    }

    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace crane
