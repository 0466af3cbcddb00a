/*
 * Exercises the simulated ad service frame by frame: requests are made directly on it, a fixture
 * world advances the frames, and the answers come back as events that a bench records as text
 * lines. Most tests initialise first, clear the record, make a request, advance a known number of
 * frames and compare the lines. Short latencies from a shared settings helper keep those frame
 * counts small. The last tests swap the display timer for a player-controlled overlay and check
 * how settings are read from a profile and from a scene.
 */
#include "engine/adservice/simulated_ad_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adservice/ad_service_host.h"
#include "engine/adservice/ad_simulation.h"
#include "tests/ads/ads_test_support.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;
using test::kTestSdkKey;

// A service on the world's host, with every event it hands out written down as
// "<frame> <event> <unit> [<code>]".
struct ServiceBench {
    FixtureWorld fw;
    // Points into the service that the world's host owns after install, so it must not be deleted
    // here or used once the host has dropped that service.
    SimulatedAdService* sim = nullptr;
    std::vector<std::string> events;

    explicit ServiceBench(SimulatedAdSettings s = {}) {
        auto owned = std::make_unique<SimulatedAdService>(s);
        sim = owned.get();
        fw.world().system<AdServiceHost>().install(std::move(owned));
        // Walks the event kinds by number from 0 to rewarded_hidden, so a kind numbered after that
        // one would go unrecorded. The handlers capture this, which means a bench must stay where
        // it was built. They are also registered before any handler a test adds.
        for (int k = 0; k <= static_cast<int>(AdEventKind::rewarded_hidden); ++k)
            sim->add_handler(static_cast<AdEventKind>(k), [this](const AdEvent& e) {
                std::string line = std::to_string(sim->frame()) + " " + ad_event_name(e.kind);
                // Empty unit ids and zero codes are left out, so a failure without a unit reads as
                // the event name followed directly by its code.
                if (!e.unit_id.empty()) line += " " + e.unit_id;
                if (e.error_code != 0) line += " " + std::to_string(e.error_code);
                if (e.kind == AdEventKind::rewarded_received_reward)
                    line += " " + e.reward_label + "x" + std::to_string(e.reward_amount);
                events.push_back(line);
            });
    }
    // Brings the service to the ready state by advancing exactly its configured latency, then
    // drops the "initialised" line so that a test starts with an empty record. The frame counter
    // is not reset: with a latency of 3 on a new bench, the test goes on from frame 3.
    void initialise() {
        sim->set_sdk_key(kTestSdkKey);
        sim->initialise();
        fw.frames(sim->settings().init_latency_frames);
        ASSERT_TRUE(sim->is_initialised());
        events.clear();
    }
    // Frame numbers in the lines are relative to now.
    long long base() const { return sim->frame(); }
};

// Settings with small latencies that tests count against: initialisation takes 3 frames, while
// load latency and display length are chosen by the caller.
SimulatedAdSettings quick(int load_latency = 2, int display = 4) {
    SimulatedAdSettings s;
    s.load_latency_frames = load_latency;
    s.display_frames = display;
    s.init_latency_frames = 3;
    return s;
}

TEST(SimulatedAdService, InitialisesAfterItsLatencyOnlyWithAWellFormedKey) {
    {
        ServiceBench b(quick());
        b.sim->set_sdk_key(kTestSdkKey);
        b.sim->initialise();
        // One frame short of the latency of 3, so an answer that came early would show up here.
        b.fw.frames(2);
        EXPECT_FALSE(b.sim->is_initialised());
        EXPECT_TRUE(b.events.empty());
        b.fw.frames(1);
        EXPECT_TRUE(b.sim->is_initialised());
        EXPECT_EQ(b.events, (std::vector<std::string>{"3 initialised"}));
        // Asked again once initialised: it answers again, at once.
        b.sim->initialise();
        // The repeated request is made at frame 3 and answered at frame 4, without waiting the 3
        // frames again.
        b.fw.frames(1);
        EXPECT_EQ(b.events.back(), "4 initialised");
    }
    for (const auto& bad : test::malformed_keys()) {
        SCOPED_TRACE(bad.why);
        ServiceBench b(quick());
        // For the entry with set false the setter is not called at all, which covers initialising
        // with no key as well as with an empty one.
        if (bad.set) b.sim->set_sdk_key(bad.key);
        b.sim->initialise();
        // Well past the latency of 3, so the missing event means a refusal and not an answer still
        // on its way.
        b.fw.frames(10);
        EXPECT_FALSE(b.sim->is_initialised());
        EXPECT_TRUE(b.events.empty());
        EXPECT_TRUE(b.fw.log().contains(LogLevel::error, "SDK key"));
        test::expect_no_trace_of(bad.key, b.fw.log());
    }
}

TEST(SimulatedAdService, LoadsAnswerAfterTheirLatencyInFrames) {
    ServiceBench b(quick(5));
    b.initialise();
    // Initialisation has used 3 frames, so t is 3 here and the load with latency 5 must answer on
    // frame 8.
    const long long t = b.base();
    b.sim->load_interstitial("inter");
    b.sim->load_interstitial("inter");  // in flight already: no second answer
    EXPECT_TRUE(b.sim->loading(AdKind::interstitial, "inter"));
    b.fw.frames(4);
    EXPECT_TRUE(b.events.empty());
    EXPECT_FALSE(b.sim->is_interstitial_ready("inter"));
    b.fw.frames(1);
    EXPECT_EQ(b.events, (std::vector<std::string>{std::to_string(t + 5) + " interstitial_loaded inter"}));
    EXPECT_TRUE(b.sim->is_interstitial_ready("inter"));
    EXPECT_FALSE(b.sim->is_rewarded_ready("inter"));  // kinds are apart even on one unit id
    // Enough extra frames for a late second answer to surface. The duplicate call still counts as
    // a request, hence two requests but one event.
    b.fw.frames(20);
    EXPECT_EQ(b.events.size(), 1u);
    EXPECT_EQ(b.sim->count_requests("load_interstitial inter"), 2u);

    // Loading what is ready already answers at once.
    b.events.clear();
    b.sim->load_interstitial("inter");
    // One frame is enough here although the load latency is 5, because nothing has to be fetched.
    b.fw.frames(1);
    EXPECT_EQ(b.events.size(), 1u);

    // No fill.
    b.sim->set_fill_rate(AdKind::rewarded, 0);
    b.events.clear();
    b.sim->load_rewarded("rew");
    b.fw.frames(5);
    ASSERT_EQ(b.events.size(), 1u);
    EXPECT_NE(b.events[0].find("rewarded_load_failed rew " + std::to_string(ad_error::no_fill)), std::string::npos);
    EXPECT_FALSE(b.sim->is_rewarded_ready("rew"));
    EXPECT_FALSE(b.sim->loading(AdKind::rewarded, "rew"));
}

TEST(SimulatedAdService, RequestsBeforeInitialisationOrWithoutUnitFail) {
    ServiceBench b(quick());
    b.sim->load_interstitial("inter");
    b.sim->show_rewarded("rew");
    // Both refusals arrive as events in the next frame, in the order of the calls, and not from
    // inside the calls themselves.
    b.fw.frames(1);
    EXPECT_EQ(b.events, (std::vector<std::string>{
                            "1 interstitial_load_failed inter " + std::to_string(ad_error::not_initialised),
                            "1 rewarded_display_failed rew " + std::to_string(ad_error::not_initialised)}));
    // The earlier refusals do not stop the service from being initialised afterwards.
    b.initialise();
    b.sim->load_rewarded("");
    // The refusal takes one frame even though the load latency is 2.
    b.fw.frames(1);
    ASSERT_EQ(b.events.size(), 1u);
    EXPECT_NE(b.events[0].find("rewarded_load_failed " + std::to_string(ad_error::no_unit_id)), std::string::npos);
}

TEST(SimulatedAdService, FillIsSeededAndFollowsTheRate) {
    // Runs 400 loads on a new service and returns one character for each, '1' for filled and '0'
    // for not, so that two whole sequences can be compared as strings.
    auto outcomes = [](std::uint64_t seed, float rate) {
        // With a load latency of 1, each load in the loop is answered by the single frame that
        // follows it.
        SimulatedAdSettings s = quick(1);
        s.seed = seed;
        s.rewarded_fill_rate = rate;
        ServiceBench b(s);
        b.initialise();
        std::string out;
        for (int i = 0; i < 400; ++i) {
            b.events.clear();
            b.sim->load_rewarded("rew");
            b.fw.frames(1);
            out += b.events.at(0).find("rewarded_loaded") != std::string::npos ? '1' : '0';
            if (b.sim->is_rewarded_ready("rew")) {
                b.sim->show_rewarded("rew");  // use it up so the next load draws again
                // Outlasts the display: shown in frame 1 and hidden in frame 5, so nothing is on
                // screen when the next load and show come round.
                b.fw.frames(8);
            }
        }
        return out;
    };
    const std::string a = outcomes(7, 0.5f);
    EXPECT_EQ(a, outcomes(7, 0.5f));
    EXPECT_NE(a, outcomes(8, 0.5f));
    // At a rate of 0.5 the expected count is 200 with a standard deviation of 10, so the bounds of
    // 150 and 250 leave five deviations on each side. The seed is fixed, so the count does not
    // vary between runs.
    const auto filled = std::count(a.begin(), a.end(), '1');
    EXPECT_GT(filled, 150);
    EXPECT_LT(filled, 250);
    EXPECT_EQ(outcomes(3, 0.0f), std::string(400, '0'));
    EXPECT_EQ(outcomes(3, 1.0f), std::string(400, '1'));
}

// The events of one shown advertisement, by kind and outcome, with their frames
// counted from the show request (display_frames 4).
TEST(SimulatedAdService, AShownAdvertisementEndsInTheOrderARealServiceUses) {
    struct Case {
        AdKind kind;
        SimulatedDisplayOutcome outcome;
        std::vector<std::string> events;
    };
    const std::string reward = std::string(SimulatedAdService::reward_label) + "x1";
    // With a display of 4 frames, an advertisement shown in frame 1 completes in frame 5, and the
    // reward comes before the hidden event of the same frame. One closed early is hidden in frame
    // 3 and pays nothing. One that fails to display has the failure as its only event, with no
    // hidden event after it.
    const std::vector<Case> cases = {
        {AdKind::rewarded, SimulatedDisplayOutcome::completed,
         {"1 rewarded_displayed u", "5 rewarded_received_reward u " + reward, "5 rewarded_hidden u"}},
        {AdKind::rewarded, SimulatedDisplayOutcome::closed_early, {"1 rewarded_displayed u", "3 rewarded_hidden u"}},
        {AdKind::rewarded, SimulatedDisplayOutcome::failed_to_display,
         {"1 rewarded_display_failed u " + std::to_string(ad_error::display_failed)}},
        {AdKind::interstitial, SimulatedDisplayOutcome::completed, {"1 interstitial_displayed u", "5 interstitial_hidden u"}},
        {AdKind::interstitial, SimulatedDisplayOutcome::closed_early,
         {"1 interstitial_displayed u", "3 interstitial_hidden u"}},
        {AdKind::interstitial, SimulatedDisplayOutcome::failed_to_display,
         {"1 interstitial_display_failed u " + std::to_string(ad_error::display_failed)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ad_kind_name(c.kind)) + " " +
                     EnumNames<SimulatedDisplayOutcome>::names[static_cast<int>(c.outcome)]);
        SimulatedAdSettings s = quick(1, 4);
        s.display_outcome = c.outcome;
        ServiceBench b(s);
        b.initialise();
        if (c.kind == AdKind::rewarded) b.sim->load_rewarded("u"); else b.sim->load_interstitial("u");
        b.fw.frames(1);
        b.events.clear();
        // Taken after the load, so that load and initialisation frames drop out of the comparison.
        // Here t is 4, and a recorded "5 rewarded_displayed u" becomes "1 rewarded_displayed u".
        const long long t = b.base();
        if (c.kind == AdKind::rewarded) b.sim->show_rewarded("u"); else b.sim->show_interstitial("u");
        // Longer than the 5 frames the longest case needs, so a surplus event would also be caught
        // by the comparison.
        b.fw.frames(10);
        std::vector<std::string> relative;
        for (const auto& e : b.events) {
            const auto sp = e.find(' ');
            relative.push_back(std::to_string(std::stoll(e.substr(0, sp)) - t) + e.substr(sp));
        }
        EXPECT_EQ(relative, c.events);
        EXPECT_FALSE(b.sim->showing());
        // Shown or not, it is used up.
        EXPECT_FALSE(c.kind == AdKind::rewarded ? b.sim->is_rewarded_ready("u") : b.sim->is_interstitial_ready("u"));
    }
}

TEST(SimulatedAdService, ShowingWithNothingReadyOrOverAnotherFailsToDisplay) {
    // The display of 10 frames keeps the interstitial on screen while the rewarded one is asked
    // for.
    ServiceBench b(quick(1, 10));
    b.initialise();
    b.sim->show_interstitial("inter");
    b.fw.frames(1);
    ASSERT_EQ(b.events.size(), 1u);
    EXPECT_NE(b.events[0].find("interstitial_display_failed inter " + std::to_string(ad_error::not_ready)),
              std::string::npos);

    b.sim->load_interstitial("inter");
    // The rewarded one is loaded beforehand so that its refusal can only come from the
    // advertisement already showing, not from having nothing ready.
    b.sim->load_rewarded("rew");
    b.fw.frames(1);
    b.sim->show_interstitial("inter");
    b.fw.frames(2);
    EXPECT_TRUE(b.sim->showing());
    EXPECT_EQ(b.sim->showing_kind(), AdKind::interstitial);
    b.events.clear();
    b.sim->show_rewarded("rew");
    b.fw.frames(1);
    ASSERT_EQ(b.events.size(), 1u);
    EXPECT_NE(b.events[0].find("rewarded_display_failed rew " + std::to_string(ad_error::already_showing)),
              std::string::npos);
}

TEST(SimulatedAdService, InterstitialsAreCappedToOneInTheCapsSecondsOfPlay) {
    SimulatedAdSettings s = quick(1, 4);
    s.interstitial_cap_seconds = 2;  // 120 frames of 1/60 s
    ServiceBench b(s);
    b.initialise();
    // Loads, shows, and lets the advertisement end; returns the show's first answer.
    auto load_and_show = [&] {
        b.sim->load_interstitial("inter");
        // One frame more than the load latency, so the load's own event is recorded and then
        // cleared before the show is asked for.
        b.fw.frames(2);
        b.events.clear();
        b.sim->show_interstitial("inter");
        b.fw.frames(1);
        // Read before the remaining frames run. It is the answer to the show request, either
        // displayed or refused, and is empty if none came.
        const std::string first = b.events.empty() ? "" : b.events.front();
        b.fw.frames(8);
        return first;
    };
    // The first one is displayed a few frames into play because these settings do not make the cap
    // count from the start.
    EXPECT_NE(load_and_show().find("interstitial_displayed"), std::string::npos);
    // A fraction of a second later: held back, and the one loaded is kept for later.
    EXPECT_NE(load_and_show().find("interstitial_display_failed inter " + std::to_string(ad_error::frequency_capped)),
              std::string::npos);
    EXPECT_TRUE(b.sim->is_interstitial_ready("inter"));
    // A refused show counts as a request too. The two shows were 11 frames apart, about 0.18 s
    // against a cap of 2 s.
    EXPECT_EQ(b.sim->count_requests("show_interstitial"), 2u);
    // The rewarded kind has no cap.
    b.sim->load_rewarded("rew");
    b.fw.frames(2);
    b.events.clear();
    b.sim->show_rewarded("rew");
    b.fw.frames(1);
    ASSERT_FALSE(b.events.empty());
    EXPECT_NE(b.events.front().find("rewarded_displayed"), std::string::npos);
    b.fw.frames(8);
    // Once the cap's time has been played, the next one shows.
    b.fw.seconds(2);
    EXPECT_NE(load_and_show().find("interstitial_displayed"), std::string::npos);
}

// A fresh install must not meet an interstitial before its first level: with the cap
// counting from the start of play, the first one waits out the cap as later ones do.
TEST(SimulatedAdService, TheFirstInterstitialWaitsForTheCapWhenItCountsFromTheStart) {
    struct Case {
        bool from_start;
        bool first_shows;
    };
    // Both cases ask for an interstitial at frame 5, far inside the 120 frames of the cap. Only
    // the setting under test decides whether it is displayed.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.from_start ? "from the start" : "from the last one only");
        SimulatedAdSettings s = quick(1, 4);
        s.interstitial_cap_seconds = 2;
        s.interstitial_cap_from_start = c.from_start;
        ServiceBench b(s);
        b.initialise();
        b.sim->load_interstitial("inter");
        b.fw.frames(2);
        b.events.clear();
        b.sim->show_interstitial("inter");
        b.fw.frames(1);
        ASSERT_FALSE(b.events.empty());
        const std::string refused = "interstitial_display_failed inter " + std::to_string(ad_error::frequency_capped);
        if (c.first_shows) {
            EXPECT_NE(b.events.front().find("interstitial_displayed"), std::string::npos) << b.events.front();
            continue;
        }
        EXPECT_NE(b.events.front().find(refused), std::string::npos) << b.events.front();
        // A show refused by the cap does not use up the advertisement, which is why the second
        // show below needs no new load.
        EXPECT_TRUE(b.sim->is_interstitial_ready("inter"));  // kept for later
        // Once the cap's time has been played since the start, it shows.
        b.fw.seconds(2);
        b.events.clear();
        b.sim->show_interstitial("inter");
        b.fw.frames(1);
        ASSERT_FALSE(b.events.empty());
        EXPECT_NE(b.events.front().find("interstitial_displayed"), std::string::npos) << b.events.front();
    }
}

// A cap read from a profile may be larger than any integer; its log line still says it.
TEST(SimulatedAdService, ACapPastTheIntegersIsHeldAndWrittenWhole) {
    SimulatedAdSettings s = quick(1, 4);
    // Above the largest signed 64-bit integer, about 9.2e18, so writing it through such a type
    // would not give this number. A double holds 1e19 exactly, which is why the log text can be
    // expected digit for digit.
    s.interstitial_cap_seconds = 1e19;
    ServiceBench b(s);
    b.initialise();
    // The first round is displayed and ends within its 9 frames. The second meets the cap, and
    // that refusal writes the log line checked below.
    for (int i = 0; i < 2; ++i) {
        b.sim->load_interstitial("inter");
        b.fw.frames(2);
        b.sim->show_interstitial("inter");
        b.fw.frames(9);
    }
    EXPECT_TRUE(b.fw.log().contains(LogLevel::info, "held back by the cap of one every 10000000000000000000 s"));
}

TEST(SimulatedAdService, EventsArriveOnlyInTheWorldsFrame) {
    // Nothing comes between frames; an answer with latency 1 to a request made before
    // the frame's end arrives at that end, after the behaviours' frame hooks.
    ServiceBench b(quick(1));
    b.initialise();
    b.sim->load_interstitial("inter");
    EXPECT_TRUE(b.events.empty());
    // The answer is already queued when the request returns, but handlers are not called until the
    // frame runs.
    EXPECT_EQ(b.sim->pending_events(), 1u);
    b.fw.frames(1);
    EXPECT_EQ(b.events.size(), 1u);

    // A handler that asks again gets its answer from the next frame on, not in the same pump.
    b.events.clear();
    int answers = 0;
    b.sim->add_handler(AdEventKind::interstitial_loaded, [&](const AdEvent&) {
        // Each answer asks for a different unit, so every load is a new one: "first", then
        // "again1", then "again2". The count of 3 ends the chain.
        if (++answers < 3) b.sim->load_interstitial("again" + std::to_string(answers));
    });
    b.sim->load_interstitial("first");
    b.fw.frames(1);
    EXPECT_EQ(answers, 1);
    b.fw.frames(1);
    EXPECT_EQ(answers, 2);
    b.fw.frames(1);
    EXPECT_EQ(answers, 3);
}

TEST(SimulatedAdService, AHandlerRemovedByAnEarlierOneHearsNothingMore) {
    ServiceBench b(quick(1));
    b.initialise();
    int late_calls = 0;
    AdService::HandlerId late = 0;
    // Captures late by reference because its handler does not exist yet. By the time the event is
    // handed out, late holds the real id. The remover must be registered first, since it has to
    // run before the handler it removes.
    b.sim->add_handler(AdEventKind::interstitial_loaded, [&](const AdEvent&) { b.sim->remove_handler(late); });
    late = b.sim->add_handler(AdEventKind::interstitial_loaded, [&](const AdEvent&) { ++late_calls; });
    b.sim->load_interstitial("inter");
    b.fw.frames(1);
    EXPECT_EQ(late_calls, 0);
    EXPECT_EQ(b.sim->handler_count(AdEventKind::interstitial_loaded), 2u);  // the bench's and the remover
}

TEST(SimulatedAdService, BannersAreCreatedShownAndDestroyed) {
    ServiceBench b(quick());
    b.sim->create_banner("ban", BannerPosition::top_left);
    EXPECT_EQ(b.sim->banner("ban"), nullptr);  // before initialisation: ignored
    EXPECT_TRUE(b.fw.log().contains(LogLevel::warning, "banner"));
    b.initialise();
    b.sim->create_banner("ban", BannerPosition::bottom_centre);
    ASSERT_NE(b.sim->banner("ban"), nullptr);
    // Creating a banner does not show it; it stays hidden until show_banner is called.
    EXPECT_FALSE(b.sim->banner("ban")->visible);
    EXPECT_TRUE(b.sim->banner("ban")->filled);
    EXPECT_EQ(b.sim->banner("ban")->position, BannerPosition::bottom_centre);
    b.sim->show_banner("ban");
    EXPECT_TRUE(b.sim->banner("ban")->visible);
    b.sim->destroy_banner("ban");
    EXPECT_EQ(b.sim->banner("ban"), nullptr);
    b.sim->show_banner("ban");  // nothing to show: harmless
    // Whether a banner is filled is settled when it is created, so the rate has to change before
    // the next create. An unfilled banner still exists and can be looked up.
    b.sim->set_fill_rate(AdKind::banner, 0);
    b.sim->create_banner("ban", BannerPosition::centred);
    EXPECT_FALSE(b.sim->banner("ban")->filled);
    // Requests are listed in call order, including the create that was ignored and the show with
    // no banner behind it. The key's entry carries no value, and changing the fill rate is not
    // listed as a request.
    EXPECT_EQ(b.sim->requests(),
              (std::vector<std::string>{"create_banner ban top_left", "set_sdk_key", "initialise",
                                        "create_banner ban bottom_centre", "show_banner ban", "destroy_banner ban",
                                        "show_banner ban", "create_banner ban centred"}));
}

// The windowed game's overlay: the player ends the advertisement.
class FakeOverlay : public SimulatedAdOverlay {
public:
    // Kept outside the overlay because the service takes ownership of the overlay itself. Through
    // it the test can close the advertisement and read the calls made.
    struct State {
        std::vector<std::string> calls;
        bool player_closed = false;
    };
    explicit FakeOverlay(State& s) : s_(s) {}
    void open(AdKind kind) override { s_.calls.push_back(std::string("open ") + ad_kind_name(kind)); }
    bool closed_by_player() override { return s_.player_closed; }
    void close() override { s_.calls.push_back("close"); }

private:
    State& s_;
};

TEST(SimulatedAdService, WithAnOverlayThePlayerEndsTheAdvertisement) {
    struct Case {
        const char* name;
        int watched_frames;
        bool rewarded;
    };
    // display_frames 6: a rewarded one pays only when watched that long.
    for (const Case c : {Case{"closed early", 3, false}, Case{"watched in full", 6, true}, Case{"watched longer", 40, true}}) {
        SCOPED_TRACE(c.name);
        ServiceBench b(quick(1, 6));
        FakeOverlay::State overlay;
        b.sim->set_overlay(std::make_unique<FakeOverlay>(overlay));
        b.initialise();
        b.sim->load_rewarded("rew");
        b.fw.frames(1);
        b.events.clear();
        b.sim->show_rewarded("rew");
        b.fw.frames(1);  // displayed
        // Together with the next frame, this puts the close exactly watched_frames after the
        // display. For 3 that is short of the 6 needed; for 6 it falls exactly on the limit and
        // must still pay.
        b.fw.frames(c.watched_frames - 1);
        EXPECT_TRUE(b.sim->showing());  // no timer ends it
        overlay.player_closed = true;
        b.fw.frames(1);
        EXPECT_FALSE(b.sim->showing());
        // Displayed and hidden come in each case, and the reward adds a third event between them.
        ASSERT_EQ(b.events.size(), c.rewarded ? 3u : 2u);
        EXPECT_NE(b.events[0].find("rewarded_displayed"), std::string::npos);
        if (c.rewarded) {
            EXPECT_NE(b.events[1].find("rewarded_received_reward"), std::string::npos);
        }
        EXPECT_NE(b.events.back().find("rewarded_hidden"), std::string::npos);
        // The overlay is opened once and closed once, also when the player was the one to end the
        // advertisement.
        EXPECT_EQ(overlay.calls, (std::vector<std::string>{"open rewarded", "close"}));
    }
    EXPECT_EQ(SimulatedAdOverlay::close_button_delay_seconds, 2.0);
}

TEST(SimulatedAdSettings, FromTheProfileAndFromTheScene) {
    {
        FixtureWorld fw;
        // Set before the service is first asked for, because that first use is when the profile is
        // read. The values mix valid settings with one above its range, one of the wrong type and
        // one below its minimum.
        fw.set_profile_json(R"({"ads": {"simulation": {
            "seed": 9, "interstitial_fill_rate": 0.25, "rewarded_fill_rate": 7, "banner_fill_rate": "lots",
            "init_latency_frames": 0, "load_latency_frames": 12, "display_outcome": "closed_early",
            "display_frames": 33}}})");
        SimulatedAdService* sim = fw.world().system<AdServiceHost>().simulated();
        ASSERT_NE(sim, nullptr);  // made on first use, from the profile
        const auto& s = sim->settings();
        EXPECT_EQ(s.seed, 9u);
        EXPECT_FLOAT_EQ(s.interstitial_fill_rate, 0.25f);
        EXPECT_FLOAT_EQ(s.rewarded_fill_rate, 1.0f);  // clamped
        EXPECT_FLOAT_EQ(s.banner_fill_rate, 1.0f);    // wrong type: default kept
        EXPECT_EQ(s.init_latency_frames, 1);          // at least one frame
        EXPECT_EQ(s.load_latency_frames, 12);
        EXPECT_EQ(s.display_outcome, SimulatedDisplayOutcome::closed_early);
        EXPECT_EQ(s.display_frames, 33);
        // Not said: a profile's service caps interstitials as a mediation service would.
        EXPECT_DOUBLE_EQ(s.interstitial_cap_seconds, SimulatedAdSettings::profile_interstitial_cap_seconds);
        EXPECT_DOUBLE_EQ(SimulatedAdSettings::profile_interstitial_cap_seconds, 90.0);
        EXPECT_TRUE(s.interstitial_cap_from_start);
        EXPECT_TRUE(fw.log().contains(LogLevel::warning, "\"banner_fill_rate\" is not a number"));
        // The warning names the setting but does not repeat the rejected value.
        EXPECT_FALSE(fw.log().contains("lots"));
    }
    {
        FixtureWorld fw;
        fw.set_profile_json(
            R"({"ads": {"simulation": {"display_outcome": "sometimes", "seed": -1, "interstitial_cap_seconds": 0,
                                       "interstitial_cap_from_start": false}}})");
        const auto& s = fw.world().system<AdServiceHost>().simulated()->settings();
        // An unknown outcome name falls back to completed and leaves a warning.
        EXPECT_EQ(s.display_outcome, SimulatedDisplayOutcome::completed);
        // An explicit 0 is kept as it is, unlike a cap left out of the profile, which becomes 90
        // seconds.
        EXPECT_DOUBLE_EQ(s.interstitial_cap_seconds, 0.0);  // said: no cap
        EXPECT_FALSE(s.interstitial_cap_from_start);
        EXPECT_TRUE(fw.log().contains(LogLevel::warning, "\"display_outcome\""));
    }
    {
        // The scene's component replaces the profile's settings.
        FixtureWorld fw;
        fw.set_profile_json(R"({"ads": {"simulation": {"load_latency_frames": 12}}})");
        // The scene gives a load latency of 3 against the profile's 12, so the value read back
        // shows which source won. It leaves out the interstitial fill rate, which is then expected
        // to be 1.
        ASSERT_TRUE(fw.load(R"({"objects": [{"name": "Ads", "components": [{"type": "AdSimulation",
            "seed": 4, "rewarded_fill_rate": 0.0, "load_latency_frames": 3, "display_outcome": "failed_to_display",
            "display_frames": 8}]}]})"));
        const auto& s = fw.world().system<AdServiceHost>().simulated()->settings();
        EXPECT_EQ(s.seed, 4u);
        EXPECT_FLOAT_EQ(s.rewarded_fill_rate, 0.0f);
        EXPECT_FLOAT_EQ(s.interstitial_fill_rate, 1.0f);
        EXPECT_EQ(s.load_latency_frames, 3);
        EXPECT_EQ(s.display_outcome, SimulatedDisplayOutcome::failed_to_display);
        EXPECT_EQ(s.display_frames, 8);
    }
}

}  // namespace
}  // namespace crane
