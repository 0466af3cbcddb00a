#pragma once
// Delayed calls of operations by name and routines, both in scaled time, both ending
// with the behaviour that owns them.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace crane {

class Behaviour;
struct TimeInfo;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void call_later(Behaviour& owner, std::string operation, double seconds, double interval = -1);
    void cancel_calls(const Behaviour& owner, std::string_view operation);
    bool is_call_pending(const Behaviour& owner, std::string_view operation) const;
    // Runs the routine to its first wait at once.
    void start_routine(Behaviour& owner, Routine routine);
    void stop_routines(const Behaviour& owner);
    std::size_t routine_count() const { return routines_.size(); }
    std::size_t call_count() const { return calls_.size(); }

    // Once a frame, with the frame's scaled duration.
    void advance(const TimeInfo& time);
    void clear();

private:
    struct Call {
        Handle<Behaviour> owner;
        std::string operation;
        double remaining;
        double interval;
        unsigned long long order;
        bool cancelled = false;
    };
    struct Running {
        Handle<Behaviour> owner;
        Routine::Handle handle;
    };
    // Resumes until the next wait; returns false when the routine finished.
    static bool resume(Routine::Handle h);
    bool ready(Running& r, const TimeInfo& time, double dt);

    std::vector<Call> calls_;
    std::vector<Running> routines_;
    unsigned long long next_order_ = 0;
    long long current_frame_ = 0;
};

}  // namespace crane
