/*
 * Runs delayed operations and coroutine routines, both driven by advance once a frame. Calls go
 * first, ordered by how overdue they are, then routines whose wait has ended. Code run from here
 * may add, cancel or stop entries, so the lists are walked by index, entries are only marked or
 * emptied during the pass, and a sweep after each pass removes them. An entry whose owner has gone
 * is dropped without running.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/class_info.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time_info.h"

namespace crane {

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    // A coroutine handle does not free its frame by itself, so it is destroyed before the list
    // forgets it.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    calls_.clear();
}

void Scheduler::call_later(Behaviour& owner, std::string operation, double seconds, double interval) {
    // Checked now, where the mistake is made, rather than when the call comes due.
    const ClassInfo* info = owner.class_info();
    if (!info || !info->operation(operation)) {
        Log::error("Object \"" + owner.object().name() + "\": " +
                   (info ? info->name : std::string("an unregistered class")) + " has no operation \"" + operation +
                   "\" to call later; nothing is scheduled");
        return;
    }
    // Negative delays become 0, due at the next advance. The order number settles ties between
    // calls due at the same moment.
    calls_.push_back({&owner, std::move(operation), std::max(0.0, seconds), interval, next_order_++});
}

// An empty operation matches all of the owner's calls. They are marked rather than erased, because
// advance may be holding indices into the list.
void Scheduler::cancel_calls(const Behaviour& owner, std::string_view operation) {
    for (auto& c : calls_)
        if (c.owner.get() == &owner && (operation.empty() || c.operation == operation)) c.cancelled = true;
}

bool Scheduler::is_call_pending(const Behaviour& owner, std::string_view operation) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.owner.get() == &owner && (operation.empty() || c.operation == operation)) return true;
    return false;
}

bool Scheduler::resume(Routine::Handle h) {
    h.resume();
    return !h.done();
}

void Scheduler::start_routine(Behaviour& owner, Routine routine) {
    // From here the scheduler owns the coroutine frame and has to destroy it, at once if the
    // routine ends without waiting.
    Routine::Handle h = routine.release();
    if (!h) return;
    h.promise().wait = {};
    if (!resume(h)) {
        h.destroy();
        return;
    }
    // The next advance is this frame's; a one-frame wait ends in the one after.
    if (h.promise().wait.kind == WaitKind::frame) h.promise().wait.frame = current_frame_ + 1;
    routines_.push_back({&owner, h});
}

void Scheduler::stop_routines(const Behaviour& owner) {
    for (auto& r : routines_)
        if (r.handle && r.owner.get() == &owner) {
            r.handle.destroy();
            r.handle = {};
        }
}

// Counts down a seconds wait as a side effect, so it must run once per routine and frame. An empty
// condition counts as met.
bool Scheduler::ready(Running& r, const TimeInfo& time, double dt) {
    WaitState& w = r.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::none: return true;
        case WaitKind::seconds:
            w.seconds -= dt;
            return w.seconds <= 1e-9;
        case WaitKind::frame: return w.frame < current_frame_;
        case WaitKind::condition: return !w.condition || w.condition();
    }
    (void)time;
    return true;
}

void Scheduler::advance(const TimeInfo& time) {
    ++current_frame_;
    if (calls_.empty() && routines_.empty()) return;
    // With a frame duration of 0, delays and seconds waits stand still, while frame waits go on
    // because they count advances.
    const double dt = time.frame_delta;

    // Delayed calls, earliest due first; calls added while running wait for the next frame.
    std::vector<std::size_t> due;
    const std::size_t call_count_now = calls_.size();
    for (std::size_t i = 0; i < call_count_now; ++i) {
        auto& c = calls_[i];
        if (c.cancelled || !c.owner) continue;
        c.remaining -= dt;
        // The small tolerance absorbs rounding: taking 0.1 from 1.0 ten times leaves a tiny
        // positive rest, which would otherwise cost another frame.
        if (c.remaining <= 1e-9) due.push_back(i);
    }
    std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        if (calls_[a].remaining != calls_[b].remaining) return calls_[a].remaining < calls_[b].remaining;
        return calls_[a].order < calls_[b].order;
    });
    for (std::size_t i : due) {
        // An earlier call of this frame may have cancelled this one; indices stay valid
        // while calls are added.
        if (calls_[i].cancelled) continue;
        Behaviour* b = calls_[i].owner.get();
        if (!b) continue;
        // Copied, and the entry updated first, because the operation may add calls and move the
        // list. Updating first also lets a cancel made inside the operation stick.
        const std::string op = calls_[i].operation;
        if (calls_[i].interval > 0)
            calls_[i].remaining += calls_[i].interval;
        else
            calls_[i].cancelled = true;
        call_operation(*b, op);
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.owner; });

    // Routines; those started during this pass first run next frame.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Running& r = routines_[i];
        if (!r.handle) continue;
        if (!r.owner) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        if (!ready(r, time, dt)) continue;
        Routine::Handle h = r.handle;
        // Clears the finished wait so that what is read after resuming was set by this run.
        h.promise().wait = {};
        const bool alive = resume(h);
        // resume may have started routines (the vector may have moved) or stopped this one.
        Running& again = routines_[i];
        if (!again.handle) continue;
        if (!alive) {
            again.handle.destroy();
            again.handle = {};
        } else if (again.handle.promise().wait.kind == WaitKind::frame) {
            // Stamped with the frame it just ran in, say 6; the next advance is 7, and 6 < 7 lets
            // it go on.
            again.handle.promise().wait.frame = current_frame_;
        }
    }
    std::erase_if(routines_, [](const Running& r) { return !r.handle; });
}

}  // namespace crane
