/*
 * Gives the enums printable names and keeps the handler list that implementations of the service
 * share. An implementation passes an event to dispatch, which calls the matching handlers from a
 * snapshot, so the list may change while they run. Nothing here locks, so registration and
 * dispatch belong on the same thread.
 */
#include "engine/adservice/ad_service.h"

#include <algorithm>

namespace crane {

const char* ad_kind_name(AdKind kind) {
    switch (kind) {
        case AdKind::interstitial: return "interstitial";
        case AdKind::rewarded: return "rewarded";
        case AdKind::banner: return "banner";
    }
    return "?";
}

const char* banner_position_name(BannerPosition position) {
    const auto i = static_cast<std::size_t>(position);
    const auto& names = EnumNames<BannerPosition>::names;
    // The position is the index into the names, so their order must follow the enum. A value
    // outside the table gives "?" instead of reading past its end.
    return i < std::size(names) ? names[i] : "?";
}

const char* ad_event_name(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::initialised: return "initialised";
        case AdEventKind::interstitial_loaded: return "interstitial_loaded";
        case AdEventKind::interstitial_load_failed: return "interstitial_load_failed";
        case AdEventKind::interstitial_displayed: return "interstitial_displayed";
        case AdEventKind::interstitial_display_failed: return "interstitial_display_failed";
        case AdEventKind::interstitial_hidden: return "interstitial_hidden";
        case AdEventKind::rewarded_loaded: return "rewarded_loaded";
        case AdEventKind::rewarded_load_failed: return "rewarded_load_failed";
        case AdEventKind::rewarded_displayed: return "rewarded_displayed";
        case AdEventKind::rewarded_display_failed: return "rewarded_display_failed";
        case AdEventKind::rewarded_received_reward: return "rewarded_received_reward";
        case AdEventKind::rewarded_hidden: return "rewarded_hidden";
    }
    return "?";
}

AdService::HandlerId AdService::add_handler(AdEventKind kind, Handler handler) {
    // Ids start at 1, so 0 can report that nothing was added. Calling an empty std::function in
    // dispatch would throw.
    if (!handler) return 0;
    const HandlerId id = next_id_++;
    handlers_.push_back({id, kind, std::make_shared<const Handler>(std::move(handler))});
    return id;
}

bool AdService::remove_handler(HandlerId id) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == handlers_.end()) return false;
    // Destroying a handler can run destructors of what it captured, and these may call back into
    // this service.
    auto gone = std::move(it->handler);  // dropped after the list is whole again
    handlers_.erase(it);
    return true;
}

std::size_t AdService::handler_count(AdEventKind kind) const {
    return static_cast<std::size_t>(
        std::count_if(handlers_.begin(), handlers_.end(), [kind](const Entry& e) { return e.kind == kind; }));
}

void AdService::dispatch(const AdEvent& event) {
    // Looping over handlers_ itself would break when a handler adds another and the vector
    // reallocates. The shared pointers also keep a handler alive while it runs, even if it removes
    // itself.
    std::vector<std::pair<HandlerId, std::shared_ptr<const Handler>>> targets;
    for (const auto& e : handlers_)
        if (e.kind == event.kind) targets.emplace_back(e.id, e.handler);
    // Each id is looked up again just before its call: if handler 1 removes 2, then 2 is skipped
    // and 3 still runs.
    for (const auto& [id, handler] : targets) {
        // One handler may remove a later one (its owner went); that one is skipped.
        const bool still_there =
            std::any_of(handlers_.begin(), handlers_.end(), [id = id](const Entry& e) { return e.id == id; });
        if (still_there) (*handler)(event);
    }
}

}  // namespace crane
