/*
 * Forwards delayed calls and routines to the world's scheduler, passing this behaviour as their
 * owner so that cancelling and queries touch its own entries. Operation names are copied into
 * strings, so the caller's view need not outlive the call.
 */
#include "engine/core/behaviour.h"

#include "engine/core/world.h"

namespace crane {

void Behaviour::call_later(std::string_view operation, double seconds) {
    world().scheduler().call_later(*this, std::string(operation), seconds);
}

void Behaviour::call_repeating(std::string_view operation, double seconds, double interval) {
    // The first call comes after seconds, the later ones every interval.
    world().scheduler().call_later(*this, std::string(operation), seconds, interval);
}

void Behaviour::cancel_calls(std::string_view operation) { world().scheduler().cancel_calls(*this, operation); }

bool Behaviour::is_call_pending(std::string_view operation) const {
    return world().scheduler().is_call_pending(*this, operation);
}

void Behaviour::start_routine(Routine routine) { world().scheduler().start_routine(*this, std::move(routine)); }

void Behaviour::stop_routines() { world().scheduler().stop_routines(*this); }

}  // namespace crane
