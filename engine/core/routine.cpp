/*
 * Makes the wait states that routines hand to co_await, and logs what a routine throws. The makers
 * only fill in a WaitState; on suspension the awaiter moves it into the routine's promise, where
 * whoever resumes the routine can read it.
 */
#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace crane {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends; the game goes on.
    try {
        // Thrown again only to learn its type and text.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::error(std::string("A routine ended with an error: ") + e.what());
    } catch (...) {
        Log::error("A routine ended with an unknown error");
    }
}

WaitAwaiter wait_seconds(double seconds) {
    WaitState s;
    s.kind = WaitKind::seconds;
    s.seconds = seconds;
    return {std::move(s)};
}

WaitAwaiter next_frame() {
    WaitState s;
    s.kind = WaitKind::frame;
    return {std::move(s)};
}

WaitAwaiter wait_until(std::function<bool()> condition) {
    WaitState s;
    s.kind = WaitKind::condition;
    s.condition = std::move(condition);
    return {std::move(s)};
}

}  // namespace crane
