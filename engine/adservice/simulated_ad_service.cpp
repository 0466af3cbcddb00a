/*
 * Runs the simulated service as a queue of dated events: a request checks the current state and
 * queues the event that answers it, and pump() advances the frame counter, applies the state
 * change tied to each due event and dispatches it. Loading and showing succeed only once the
 * initialised event has been pumped, which needs a well-formed key set beforehand. Readiness is
 * kept per kind and unit, while a single showing slot is shared by interstitial and rewarded
 * advertisements.
 */
#include "engine/adservice/simulated_ad_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/game_profile.h"
#include "engine/core/log.h"

namespace crane {

// ---------------------------------------------------------------- settings

namespace {

// A missing or null section yields nullptr silently; only a section of another type is warned
// about. The result points into the profile's own document, so it must not outlive it.
const nlohmann::json* simulation_section(const GameProfile& profile) {
    if (!profile.document || !profile.document->is_object()) return nullptr;
    auto ads = profile.document->find("ads");
    if (ads == profile.document->end() || !ads->is_object()) return nullptr;
    auto sim = ads->find("simulation");
    if (sim == ads->end() || sim->is_null()) return nullptr;
    if (!sim->is_object()) {
        Log::warning("Game profile: \"ads\".\"simulation\" is not an object; ignored");
        return nullptr;
    }
    return &*sim;
}

void type_warning(const char* key, const char* expected) {
    Log::warning(std::string("Game profile: \"ads\".\"simulation\".\"") + key + "\" is not " + expected + "; ignored");
}

void read_rate(const nlohmann::json& sim, const char* key, float& out) {
    auto it = sim.find(key);
    if (it == sim.end()) return;
    // Compared as a double before narrowing: 1e39 is a valid JSON number but exceeds the float
    // range of about 3.4e38. When the value is refused, out keeps its default.
    if (!it->is_number() || std::fabs(it->get<double>()) > std::numeric_limits<float>::max())
        return type_warning(key, "a number");
    out = it->get<float>();
}

void read_frames(const nlohmann::json& sim, const char* key, int& out) {
    auto it = sim.find(key);
    if (it == sim.end()) return;
    if (!it->is_number_integer()) return type_warning(key, "a whole number");
    // Clamped while still a long long, so 5000000 becomes 1000000 and -3 becomes 0; sanitised()
    // then raises a latency of 0 to 1.
    out = static_cast<int>(std::clamp<long long>(it->get<long long>(), 0, 1'000'000));
}

// Whole seconds of a cap read from the profile, which may exceed any integer.
std::string whole_seconds(double seconds) {
    // The largest double needs 309 digits in this format, so 400 characters hold any finite cap.
    // Truncating first matters because %.0f rounds: 90.7 gives 90, not 91.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::trunc(seconds));
    return text;
}

}  // namespace

SimulatedAdSettings SimulatedAdSettings::sanitised() const {
    SimulatedAdSettings s = *this;
    // Written as a "greater than" test because NaN fails it and so takes the 0 branch; 1.5 gives 1
    // and -0.2 gives 0.
    auto rate = [](float r) { return r > 0.0f ? std::min(r, 1.0f) : 0.0f; };  // NaN -> 0
    s.interstitial_fill_rate = rate(s.interstitial_fill_rate);
    s.rewarded_fill_rate = rate(s.rewarded_fill_rate);
    s.banner_fill_rate = rate(s.banner_fill_rate);
    s.init_latency_frames = std::max(s.init_latency_frames, 1);
    s.load_latency_frames = std::max(s.load_latency_frames, 1);
    s.display_frames = std::max(s.display_frames, 0);
    s.interstitial_cap_seconds = s.interstitial_cap_seconds > 0 ? s.interstitial_cap_seconds : 0;  // NaN -> 0
    return s;
}

SimulatedAdSettings SimulatedAdSettings::from_profile(const GameProfile& profile) {
    SimulatedAdSettings s;
    // The cap starts from the profile defaults, not the member defaults: a profile without a
    // simulation section gets 90 seconds counted from the start of play, while a
    // default-constructed settings object has no cap.
    s.interstitial_cap_seconds = SimulatedAdSettings::profile_interstitial_cap_seconds;
    s.interstitial_cap_from_start = SimulatedAdSettings::profile_interstitial_cap_from_start;
    const nlohmann::json* sim = simulation_section(profile);
    if (!sim) return s;
    if (auto it = sim->find("interstitial_cap_from_start"); it != sim->end()) {
        if (it->is_boolean())
            s.interstitial_cap_from_start = it->get<bool>();
        else
            type_warning("interstitial_cap_from_start", "true or false");
    }
    if (auto it = sim->find("interstitial_cap_seconds"); it != sim->end()) {
        if (it->is_number())
            s.interstitial_cap_seconds = it->get<double>();
        else
            type_warning("interstitial_cap_seconds", "a number");
    }
    if (auto it = sim->find("seed"); it != sim->end()) {
        if (it->is_number_unsigned() || it->is_number_integer())
            s.seed = it->get<std::uint64_t>();
        else
            type_warning("seed", "a whole number");
    }
    read_rate(*sim, "interstitial_fill_rate", s.interstitial_fill_rate);
    read_rate(*sim, "rewarded_fill_rate", s.rewarded_fill_rate);
    read_rate(*sim, "banner_fill_rate", s.banner_fill_rate);
    read_frames(*sim, "init_latency_frames", s.init_latency_frames);
    read_frames(*sim, "load_latency_frames", s.load_latency_frames);
    read_frames(*sim, "display_frames", s.display_frames);
    if (auto it = sim->find("display_outcome"); it != sim->end()) {
        const auto& names = EnumNames<SimulatedDisplayOutcome>::names;
        // The index in the names table is used as the enumerator's value, so both must keep the
        // same order: "closed_early" is found at index 1. A value that is not a string counts as
        // not found.
        const auto* found = it->is_string() ? std::find(std::begin(names), std::end(names), it->get<std::string>())
                                            : std::end(names);
        if (found == std::end(names))
            type_warning("display_outcome", "one of \"completed\", \"closed_early\", \"failed_to_display\"");
        else
            s.display_outcome = static_cast<SimulatedDisplayOutcome>(found - std::begin(names));
    }
    return s.sanitised();
}

// ---------------------------------------------------------------- the service

namespace {

// Here and in the helpers below, anything but rewarded maps to the interstitial event; banners
// have no event kinds of their own.
AdEventKind loaded_event(AdKind k) {
    return k == AdKind::rewarded ? AdEventKind::rewarded_loaded : AdEventKind::interstitial_loaded;
}
AdEventKind load_failed_event(AdKind k) {
    return k == AdKind::rewarded ? AdEventKind::rewarded_load_failed : AdEventKind::interstitial_load_failed;
}
AdEventKind displayed_event(AdKind k) {
    return k == AdKind::rewarded ? AdEventKind::rewarded_displayed : AdEventKind::interstitial_displayed;
}
AdEventKind display_failed_event(AdKind k) {
    return k == AdKind::rewarded ? AdEventKind::rewarded_display_failed : AdEventKind::interstitial_display_failed;
}
AdEventKind hidden_event(AdKind k) {
    return k == AdKind::rewarded ? AdEventKind::rewarded_hidden : AdEventKind::interstitial_hidden;
}

AdEvent make_event(AdEventKind kind, std::string_view unit_id, int error_code = 0) {
    AdEvent e;
    e.kind = kind;
    e.unit_id = std::string(unit_id);
    e.error_code = error_code;
    return e;
}

}  // namespace

SimulatedAdService::SimulatedAdService(SimulatedAdSettings settings) { configure(settings); }

// Takes down an overlay that is still up, since no later pump() will do it.
SimulatedAdService::~SimulatedAdService() {
    if (overlay_ && showing_) overlay_->close();
}

// Reseeding means that the same settings applied again replay the same fills. Events already
// queued keep their dates and outcomes, and loaded units stay ready.
void SimulatedAdService::configure(const SimulatedAdSettings& settings) {
    settings_ = settings.sanitised();
    random_.seed(settings_.seed);
}

// Unlike configure(), this leaves the random stream where it is, so later draws continue the
// sequence.
void SimulatedAdService::set_fill_rate(AdKind kind, float rate) {
    SimulatedAdSettings s = settings_;
    (kind == AdKind::interstitial ? s.interstitial_fill_rate
     : kind == AdKind::rewarded   ? s.rewarded_fill_rate
                                  : s.banner_fill_rate) = rate;
    settings_ = s.sanitised();
}

void SimulatedAdService::set_overlay(std::unique_ptr<SimulatedAdOverlay> overlay) {
    if (overlay_ && showing_) overlay_->close();
    overlay_ = std::move(overlay);
}

// A record shorter than the prefix simply does not match, and an empty prefix counts every
// request.
std::size_t SimulatedAdService::count_requests(std::string_view prefix) const {
    return static_cast<std::size_t>(std::count_if(requests_.begin(), requests_.end(), [prefix](const std::string& r) {
        return std::string_view(r).substr(0, prefix.size()) == prefix;
    }));
}

std::optional<AdKind> SimulatedAdService::showing_kind() const {
    if (!showing_) return std::nullopt;
    return showing_->kind;
}

bool SimulatedAdService::loading(AdKind kind, std::string_view unit_id) const {
    auto it = units_.find({kind, std::string(unit_id)});
    return it != units_.end() && it->second.loading;
}

const SimulatedAdService::Banner* SimulatedAdService::banner(std::string_view unit_id) const {
    auto it = banners_.find(unit_id);
    return it == banners_.end() ? nullptr : &it->second;
}

void SimulatedAdService::set_sdk_key(std::string_view key) {
    record("set_sdk_key");
    key_ = SdkKey(std::string(key));
}

void SimulatedAdService::initialise() {
    record("initialise");
    // The key's form is checked here, not in set_sdk_key(). On failure no event is queued, so a
    // caller waiting for `initialised` hears nothing.
    if (!key_.well_formed()) {
        Log::error("Simulated advertising service: no well-formed SDK key was set; not initialising");
        return;
    }
    // The event already on its way answers this call as well.
    if (initialising_) return;
    AdEvent e;
    e.kind = AdEventKind::initialised;
    e.configuration.test_mode = true;
    if (initialised_) {
        queue(1, std::move(e));
        return;
    }
    // initialised_ stays false until pump() applies the effect, so loads made in between still
    // fail with not_initialised.
    initialising_ = true;
    queue(settings_.init_latency_frames, std::move(e), Effect::initialised);
}

bool SimulatedAdService::draw_fill(AdKind kind) {
    const float rate = kind == AdKind::interstitial ? settings_.interstitial_fill_rate
                       : kind == AdKind::rewarded   ? settings_.rewarded_fill_rate
                                                    : settings_.banner_fill_rate;
    // One draw per request whatever the rate, so a seed gives the same stream throughout.
    const float r = random_.value();
    // The strict comparison means that at a rate of 0.5 a draw of 0.3 fills and a draw of 0.5 does
    // not; a rate of 1 fills whatever was drawn.
    return rate >= 1.0f || r < rate;
}

void SimulatedAdService::load(AdKind kind, std::string_view unit_id) {
    record(std::string("load_") + ad_kind_name(kind) + " " + std::string(unit_id));
    // Refusals are answered in the next pump and take no random draw, so they do not shift the
    // seeded stream. They also return before the unit gets an entry in units_.
    if (unit_id.empty()) return queue(1, make_event(load_failed_event(kind), unit_id, ad_error::no_unit_id));
    if (!initialised_) return queue(1, make_event(load_failed_event(kind), unit_id, ad_error::not_initialised));
    UnitState& state = units_[{kind, std::string(unit_id)}];
    if (state.loading) return;  // one request in flight per unit, as real services do
    if (state.ready) return queue(1, make_event(loaded_event(kind), unit_id));
    state.loading = true;
    // The outcome is fixed now but becomes visible only when pump() applies load_done. With the
    // default latency, a load asked for at frame 10 is answered at frame 40.
    const bool filled = draw_fill(kind);
    AdEvent e = filled ? make_event(loaded_event(kind), unit_id)
                       : make_event(load_failed_event(kind), unit_id, ad_error::no_fill);
    queue(settings_.load_latency_frames, std::move(e), Effect::load_done, kind, filled);
}

bool SimulatedAdService::ready(AdKind kind, std::string_view unit_id) const {
    auto it = units_.find({kind, std::string(unit_id)});
    return it != units_.end() && it->second.ready;
}

void SimulatedAdService::fail_display(AdKind kind, std::string_view unit_id, int code) {
    queue(1, make_event(display_failed_event(kind), unit_id, code));
}

void SimulatedAdService::show(AdKind kind, std::string_view unit_id) {
    record(std::string("show_") + ad_kind_name(kind) + " " + std::string(unit_id));
    if (!initialised_) return fail_display(kind, unit_id, ad_error::not_initialised);
    if (showing_) return fail_display(kind, unit_id, ad_error::already_showing);
    if (!ready(kind, unit_id)) return fail_display(kind, unit_id, ad_error::not_ready);
    // The cap runs from the last interstitial shown, or else from the start of play when told.
    const bool capped_since_known = last_interstitial_at_.has_value() || settings_.interstitial_cap_from_start;
    // With none shown yet the cap counts from second 0 of play: at a cap of 90, a request at
    // second 60 is held back and one at second 90 goes through.
    const double capped_since = last_interstitial_at_.value_or(0.0);
    if (kind == AdKind::interstitial && settings_.interstitial_cap_seconds > 0 && capped_since_known &&
        play_seconds_ - capped_since < settings_.interstitial_cap_seconds) {
        Log::info("Simulated advertisement: interstitial held back by the cap of one every " +
                  whole_seconds(settings_.interstitial_cap_seconds) + " s");
        return fail_display(kind, unit_id, ad_error::frequency_capped);
    }
    // From here on the loaded advertisement is used up, even if the display then fails, and the
    // unit must be loaded again. The refusals above leave it ready.
    units_[{kind, std::string(unit_id)}].ready = false;
    if (settings_.display_outcome == SimulatedDisplayOutcome::failed_to_display)
        return fail_display(kind, unit_id, ad_error::display_failed);

    // The displayed event is queued with a latency of 1, so the next pump is the first frame on
    // screen.
    showing_ = Showing{kind, std::string(unit_id), frame_ + 1};
    if (kind == AdKind::interstitial) last_interstitial_at_ = play_seconds_;
    queue(1, make_event(displayed_event(kind), unit_id));
    Log::info(std::string("Simulated advertisement: ") + ad_kind_name(kind) + " on screen");
    // With an overlay no end is queued here; pump() polls it and queues the end once the player
    // closes it.
    if (overlay_) {
        overlay_->open(kind);
        return;
    }
    const bool completed = settings_.display_outcome == SimulatedDisplayOutcome::completed;
    // Closing early halves the frames by integer division: 300 gives 150 and 5 gives 2. Shown at
    // frame 10 and completed, the default 300 frames end at 311.
    const long long shown_for = completed ? settings_.display_frames : settings_.display_frames / 2;
    queue_end(kind == AdKind::rewarded && completed, frame_ + 1 + shown_for);
}

// Requires showing_ to be set. Marking it as ending stops pump() from polling the overlay again
// and queueing a second end.
void SimulatedAdService::queue_end(bool rewarded_in_full, long long due) {
    const AdKind kind = showing_->kind;
    const std::string unit = showing_->unit_id;
    showing_->ending = true;
    // Due dates are absolute here; queue() takes latencies.
    auto at = [&](AdEvent e, Effect effect) {
        queue_.push_back({due, next_order_++, std::move(e), effect, kind, false});
    };
    if (rewarded_in_full) {
        AdEvent reward = make_event(AdEventKind::rewarded_received_reward, unit);
        reward.reward_label = reward_label;
        reward.reward_amount = reward_amount;
        at(std::move(reward), Effect::none);
    }
    // Shares its due date with the reward, so the higher order number makes it go out second.
    // showing_ stays occupied until this event is pumped.
    at(make_event(hidden_event(kind), unit), Effect::show_ended);
}

// frame_ counts the pumps already begun, so a latency of 1 means the next one. The minimum of 1
// keeps a request made inside a handler from being answered in the same pump.
void SimulatedAdService::queue(long long latency, AdEvent event, Effect effect, AdKind kind, bool filled) {
    queue_.push_back({frame_ + std::max(latency, 1LL), next_order_++, std::move(event), effect, kind, filled});
}

void SimulatedAdService::create_banner(std::string_view unit_id, BannerPosition position) {
    record(std::string("create_banner ") + std::string(unit_id) + " " + banner_position_name(position));
    if (!initialised_) {
        Log::warning("Simulated advertising service: a banner was asked for before initialisation; ignored");
        return;
    }
    // Creating a banner again for the same unit reuses its entry: the fill is drawn afresh and the
    // banner is hidden until show_banner().
    Banner& b = banners_[std::string(unit_id)];
    b.position = position;
    b.filled = draw_fill(AdKind::banner);
    b.visible = false;
}

void SimulatedAdService::show_banner(std::string_view unit_id) {
    record("show_banner " + std::string(unit_id));
    auto it = banners_.find(unit_id);
    if (it == banners_.end()) return;
    // Set even for an unfilled banner, so visible alone does not mean that there is anything to
    // see.
    it->second.visible = true;
    if (it->second.filled)
        Log::info(std::string("Simulated advertisement: banner at ") + banner_position_name(it->second.position));
}

void SimulatedAdService::destroy_banner(std::string_view unit_id) {
    record("destroy_banner " + std::string(unit_id));
    if (auto it = banners_.find(unit_id); it != banners_.end()) banners_.erase(it);
}

void SimulatedAdService::pump() {
    ++frame_;
    // Polling starts the frame after the displayed event went out. With first_frame 11 and 300
    // display frames, closing a rewarded advertisement at frame 311 earns the reward and closing
    // it at 310 does not. The end is dated with the current frame, so it goes out in this same
    // pump.
    if (showing_ && overlay_ && !showing_->ending && frame_ > showing_->first_frame && overlay_->closed_by_player()) {
        const long long watched = frame_ - showing_->first_frame;
        const bool in_full = showing_->kind == AdKind::rewarded &&
                             settings_.display_outcome == SimulatedDisplayOutcome::completed &&
                             watched >= settings_.display_frames;
        queue_end(in_full, frame_);
    }

    // Only what is due now and was queued before this pump: handlers that ask for more
    // get their answers from the next pump on.
    std::vector<Pending> due;
    // Entries not yet due stay at the front and the due ones are moved out before any dispatch,
    // because handlers may push to queue_ while the loop below runs.
    auto split = std::stable_partition(queue_.begin(), queue_.end(), [this](const Pending& p) { return p.due > frame_; });
    std::move(split, queue_.end(), std::back_inserter(due));
    queue_.erase(split, queue_.end());
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });

    for (auto& p : due) {
        // State changes come before the dispatch so handlers see the result: in a loaded handler
        // the unit is ready, and in a hidden handler the showing slot is already free for another
        // advertisement.
        switch (p.effect) {
            case Effect::none: break;
            case Effect::initialised:
                initialising_ = false;
                initialised_ = true;
                break;
            case Effect::load_done: {
                UnitState& s = units_[{p.kind, p.event.unit_id}];
                s.loading = false;
                s.ready = p.filled;
                break;
            }
            case Effect::show_ended:
                showing_.reset();
                if (overlay_) overlay_->close();
                break;
        }
        dispatch(p.event);
    }
}

}  // namespace crane
