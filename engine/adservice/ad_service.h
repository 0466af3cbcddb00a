#pragma once
// The game's view of an advertising mediation service: interstitial, rewarded and
// banner advertisements. A mobile build puts the vendor's SDK behind this interface;
// desktop builds and tests use SimulatedAdService.
//
// Every handler runs on the game thread: an implementation queues what its SDK reports
// (from whatever thread) and hands it out in pump(), which AdServiceHost calls once a
// frame after the frame's scheduled work.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/class_builder.h"

namespace crane {

enum class AdKind { interstitial, rewarded, banner };

enum class BannerPosition { top_left, top_centre, top_right, centred, bottom_left, bottom_centre, bottom_right };

const char* ad_kind_name(AdKind kind);
const char* banner_position_name(BannerPosition position);

// Error codes carried by load-failed and failed-to-display events.
namespace ad_error {
inline constexpr int no_fill = 204;
inline constexpr int not_initialised = -1;
inline constexpr int no_unit_id = -2;
inline constexpr int not_ready = -3;
inline constexpr int already_showing = -4;
inline constexpr int display_failed = -5;
inline constexpr int frequency_capped = -6;
}  // namespace ad_error

enum class AdEventKind {
    initialised,
    interstitial_loaded,
    interstitial_load_failed,
    interstitial_displayed,
    interstitial_display_failed,
    interstitial_hidden,
    rewarded_loaded,
    rewarded_load_failed,
    rewarded_displayed,
    rewarded_display_failed,
    rewarded_received_reward,
    rewarded_hidden,
};

const char* ad_event_name(AdEventKind kind);

// What the service says about itself once initialised. Nothing in the game needs it yet.
struct AdServiceConfiguration {
    bool test_mode = false;
    std::string country_code;
};

struct AdEvent {
    AdEventKind kind = AdEventKind::initialised;
    std::string unit_id;       // empty for initialised
    int error_code = 0;        // the *_failed events
    std::string reward_label;  // rewarded_received_reward
    int reward_amount = 0;
    AdServiceConfiguration configuration;  // initialised
};

class AdService {
public:
    using Handler = std::function<void(const AdEvent&)>;
    using HandlerId = std::uint64_t;

    AdService() = default;
    virtual ~AdService() = default;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // Must come before initialise. The service keeps the key to itself.
    virtual void set_sdk_key(std::string_view key) = 0;
    // Raises `initialised` later (again on a repeated call once it has initialised).
    virtual void initialise() = 0;
    virtual bool is_initialised() const = 0;

    // Asynchronous: the outcome comes as *_loaded or *_load_failed for the unit.
    virtual void load_interstitial(std::string_view unit_id) = 0;
    virtual void load_rewarded(std::string_view unit_id) = 0;
    virtual bool is_interstitial_ready(std::string_view unit_id) const = 0;
    virtual bool is_rewarded_ready(std::string_view unit_id) const = 0;
    // Full screen if one is ready; the end comes as *_hidden or *_display_failed.
    virtual void show_interstitial(std::string_view unit_id) = 0;
    virtual void show_rewarded(std::string_view unit_id) = 0;

    virtual void create_banner(std::string_view unit_id, BannerPosition position) = 0;
    virtual void show_banner(std::string_view unit_id) = 0;
    virtual void destroy_banner(std::string_view unit_id) = 0;

    // Hands queued events to their handlers; the game thread calls it once a frame.
    virtual void pump() = 0;

    // Handlers of one kind run in the order they were added. Adding or removing one
    // from inside a handler is safe: an added handler first hears the next event, a
    // removed one hears nothing more, not even the event being handed out.
    HandlerId add_handler(AdEventKind kind, Handler handler);
    bool remove_handler(HandlerId id);
    std::size_t handler_count(AdEventKind kind) const;

protected:
    // For implementations: calls the handlers registered for event.kind.
    void dispatch(const AdEvent& event);

private:
    struct Entry {
        HandlerId id;
        AdEventKind kind;
        std::shared_ptr<const Handler> handler;
    };
    std::vector<Entry> handlers_;
    HandlerId next_id_ = 1;
};

}  // namespace crane

CRANE_ENUM_NAMES(crane::BannerPosition, "top_left", "top_centre", "top_right", "centred", "bottom_left",
                 "bottom_centre", "bottom_right")
