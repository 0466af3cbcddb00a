#pragma once
// An advertising service that serves no advertisements: it answers like a mediation
// SDK, with seeded fill, latencies counted in frames and a configurable display outcome,
// so the game and its tests run the whole advertising flow on a desktop.
//
// Timing: an answer with latency n arrives in the n-th pump() from the request on, the
// pump of the current frame counting when it has not run yet (0 is taken as 1). Events
// come in the order a real service sends them:
//   initialise           -> initialised
//   load                 -> loaded | load_failed (no fill, by the kind's fill rate)
//   show, interstitial   -> displayed, ..., hidden
//   show, rewarded       -> displayed, ..., received_reward, hidden   (completed)
//                           displayed, ..., hidden                    (closed early)
//   show, either         -> display_failed     (failed to display, or nothing ready)
//   show, interstitial   -> display_failed     (within the cap after the last one shown,
//                                               or after the start of play when the cap
//                                               counts from it; the one loaded stays ready)
// Headless, a shown advertisement ends after display_frames (closed early: half that).
// With an overlay installed (the windowed game) it ends when the player closes it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/adservice/ad_service.h"
#include "engine/adservice/sdk_key.h"
#include "engine/core/random.h"

namespace crane {

struct GameProfile;

enum class SimulatedDisplayOutcome { completed, closed_early, failed_to_display };

struct SimulatedAdSettings {
    std::uint64_t seed = 1;
    float interstitial_fill_rate = 1.0f;  // 0..1, the share of loads that fill
    float rewarded_fill_rate = 1.0f;
    float banner_fill_rate = 1.0f;
    int init_latency_frames = 1;
    int load_latency_frames = 30;
    SimulatedDisplayOutcome display_outcome = SimulatedDisplayOutcome::completed;
    int display_frames = 300;
    // At most one interstitial in this many seconds of play (the world's unscaled time,
    // as a mediation service caps how often it fills them); 0: no cap. A profile that
    // does not say gets profile_interstitial_cap_seconds.
    double interstitial_cap_seconds = 0;
    static constexpr double profile_interstitial_cap_seconds = 90;
    // The cap also runs from the start of play, so a fresh game meets its first
    // interstitial no sooner than the cap's seconds in. A profile that does not say
    // gets profile_interstitial_cap_from_start.
    bool interstitial_cap_from_start = false;
    static constexpr bool profile_interstitial_cap_from_start = true;

    // Rates clamped to 0..1, latencies to at least 1 frame, durations to at least 0.
    SimulatedAdSettings sanitised() const;
    // The profile's "ads"."simulation" object over the defaults:
    //   { "seed": 7, "interstitial_fill_rate": 1, "rewarded_fill_rate": 1,
    //     "banner_fill_rate": 1, "init_latency_frames": 1, "load_latency_frames": 30,
    //     "display_outcome": "completed" | "closed_early" | "failed_to_display",
    //     "display_frames": 300, "interstitial_cap_seconds": 90,
    //     "interstitial_cap_from_start": true }
    // Keys of the wrong type are skipped with a warning.
    static SimulatedAdSettings from_profile(const GameProfile& profile);
};

// What the windowed game puts on screen for a full-screen simulated advertisement: a
// plain overlay labelled as a simulated advertisement, whose close button appears
// after close_button_delay_seconds. Headless runs have none.
class SimulatedAdOverlay {
public:
    static constexpr double close_button_delay_seconds = 2.0;

    virtual ~SimulatedAdOverlay() = default;
    virtual void open(AdKind kind) = 0;
    // Polled once a frame while open; true once the player has closed it.
    virtual bool closed_by_player() = 0;
    // The service takes it down (the advertisement ended some other way).
    virtual void close() = 0;
};

class SimulatedAdService : public AdService {
public:
    static constexpr const char* reward_label = "simulated reward";
    static constexpr int reward_amount = 1;

    explicit SimulatedAdService(SimulatedAdSettings settings = {});
    ~SimulatedAdService() override;

    // Applies to requests from now on and restarts the random stream from the seed.
    void configure(const SimulatedAdSettings& settings);
    const SimulatedAdSettings& settings() const { return settings_; }
    void set_fill_rate(AdKind kind, float rate);
    void set_display_outcome(SimulatedDisplayOutcome outcome) { settings_.display_outcome = outcome; }
    void set_overlay(std::unique_ptr<SimulatedAdOverlay> overlay);
    // The play clock of the interstitial cap; the host adds each frame's unscaled time.
    void add_play_time(double seconds) { play_seconds_ += seconds > 0 ? seconds : 0; }
    double play_seconds() const { return play_seconds_; }

    void set_sdk_key(std::string_view key) override;
    void initialise() override;
    bool is_initialised() const override { return initialised_; }
    void load_interstitial(std::string_view unit_id) override { load(AdKind::interstitial, unit_id); }
    void load_rewarded(std::string_view unit_id) override { load(AdKind::rewarded, unit_id); }
    bool is_interstitial_ready(std::string_view unit_id) const override { return ready(AdKind::interstitial, unit_id); }
    bool is_rewarded_ready(std::string_view unit_id) const override { return ready(AdKind::rewarded, unit_id); }
    void show_interstitial(std::string_view unit_id) override { show(AdKind::interstitial, unit_id); }
    void show_rewarded(std::string_view unit_id) override { show(AdKind::rewarded, unit_id); }
    void create_banner(std::string_view unit_id, BannerPosition position) override;
    void show_banner(std::string_view unit_id) override;
    void destroy_banner(std::string_view unit_id) override;
    void pump() override;

    // --- what happened, for tests and tools ---
    // Every request in order, as "load_rewarded <unit>", "create_banner <unit> <position>",
    // "initialise"... The key is recorded as "set_sdk_key" alone.
    const std::vector<std::string>& requests() const { return requests_; }
    std::size_t count_requests(std::string_view prefix) const;
    void clear_requests() { requests_.clear(); }
    // The pumps run so far.
    long long frame() const { return frame_; }
    bool has_sdk_key() const { return !key_.empty(); }
    // A full-screen advertisement is on screen.
    bool showing() const { return showing_.has_value(); }
    std::optional<AdKind> showing_kind() const;
    bool loading(AdKind kind, std::string_view unit_id) const;
    std::size_t pending_events() const { return queue_.size(); }

    struct Banner {
        BannerPosition position = BannerPosition::bottom_centre;
        bool filled = false;   // false: the banner stays empty (no fill)
        bool visible = false;
    };
    // nullptr when there is no banner for the unit.
    const Banner* banner(std::string_view unit_id) const;

private:
    struct UnitState {
        bool loading = false;
        bool ready = false;
    };
    enum class Effect { none, initialised, load_done, show_ended };
    struct Pending {
        long long due;
        std::uint64_t order;
        AdEvent event;
        Effect effect = Effect::none;
        AdKind kind = AdKind::interstitial;
        bool filled = false;
    };
    struct Showing {
        AdKind kind;
        std::string unit_id;
        long long first_frame;  // the frame its displayed event goes out
        bool ending = false;    // its last events are queued
    };

    void load(AdKind kind, std::string_view unit_id);
    bool ready(AdKind kind, std::string_view unit_id) const;
    void show(AdKind kind, std::string_view unit_id);
    void queue(long long latency, AdEvent event, Effect effect = Effect::none, AdKind kind = AdKind::interstitial,
               bool filled = false);
    void queue_end(bool rewarded_in_full, long long latency);
    void fail_display(AdKind kind, std::string_view unit_id, int code);
    bool draw_fill(AdKind kind);
    void record(std::string text) { requests_.push_back(std::move(text)); }

    SimulatedAdSettings settings_;
    RandomGenerator random_;
    SdkKey key_;
    bool initialising_ = false;
    bool initialised_ = false;
    long long frame_ = 0;
    std::uint64_t next_order_ = 0;
    std::map<std::pair<AdKind, std::string>, UnitState> units_;
    std::map<std::string, Banner, std::less<>> banners_;
    std::vector<Pending> queue_;
    std::optional<Showing> showing_;
    std::unique_ptr<SimulatedAdOverlay> overlay_;
    std::vector<std::string> requests_;
    double play_seconds_ = 0;
    std::optional<double> last_interstitial_at_;
};

}  // namespace crane

CRANE_ENUM_NAMES(crane::SimulatedDisplayOutcome, "completed", "closed_early", "failed_to_display")
