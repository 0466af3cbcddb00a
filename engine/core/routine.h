#pragma once
// Routines: C++20 coroutines run by the world's scheduler on the game thread.
//
//   Routine Blink() {
//       co_await wait_seconds(0.5f);   // scaled time; stands still at time scale 0
//       co_await next_frame();
//       co_await wait_until([&] { return download.done(); });
//   }
//   start_routine(Blink());            // from a behaviour; ends with the behaviour
#include <coroutine>
#include <functional>
#include <utility>

namespace crane {

enum class WaitKind { none, seconds, frame, condition };

struct WaitState {
    WaitKind kind = WaitKind::none;
    double seconds = 0;
    long long frame = 0;  // the frame that armed a next_frame wait
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

WaitAwaiter wait_seconds(double seconds);
WaitAwaiter next_frame();
WaitAwaiter wait_until(std::function<bool()> condition);

}  // namespace crane
