/*
 * Drives OrvekAdsManager and the OrvekAdsTest panel in small scenes, frame by frame, and checks
 * what they ask of the simulated ad service and which events they raise. A typical test makes an
 * AdsBench, loads a scene, lets settle() run the start and the first loads, and clears the
 * recorded events, because creating the manager already raises InterstitialCompleted once. It then
 * calls the manager or presses a button and compares events, requests and canvas. Frame counts
 * follow from ads_profile: 1 frame to initialise, 2 to load, 6 on display.
 */
#include "ads/orvek_ads_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "tests/ads/ads_bench.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::AdsBench;
using test::ads_fixture;
using test::ads_profile;
using test::manager_object;
using Events = std::vector<std::string>;

// Release-build behaviour cannot be seen in a build made with the development flag.
#define SKIP_IN_DEVELOPMENT_BUILDS()                                                   \
    if (AppIdentity::built_for_development()) GTEST_SKIP() << "a development build"

TEST(OrvekAdsManager, SetsItselfUpAtCreation) {
    struct Case {
        const char* name;
        bool with_dispatcher;
    };
    for (const Case c : {Case{"with an event dispatcher", true}, Case{"without one", false}}) {
        SCOPED_TRACE(c.name);
        AdsBench b;
        std::vector<nlohmann::json> objects;
        if (c.with_dispatcher) objects.push_back(ads_fixture("event_system"));
        objects.push_back(manager_object());
        ASSERT_TRUE(b.load(objects));
        // Comparing with the negated flag checks both ways: the error is logged without a
        // dispatcher and is absent with one.
        EXPECT_EQ(b.fw.log().contains(LogLevel::error, "It seems that the scene doesn't have EventSystem."),
                  !c.with_dispatcher);

        // The set-up goes on either way.
        OrvekAdsManager& m = b.manager();
        EXPECT_EQ(&m.object(), &b.fw.object("AdsManager"));
        // Surviving loads is what lets the first manager meet a duplicate in a later scene.
        EXPECT_TRUE(m.object().survives_loads());
        EXPECT_EQ(m.adCanvasGO.get(), b.canvas());
        EXPECT_EQ(m.fakeAdevertText.get(), b.fw.object("AdsManager/AdCanvas/FakeMessageText").get_component<ui::Text>());
        EXPECT_EQ(m.fakeAdevertButton.get(), b.fw.object("AdsManager/AdCanvas/CloseButton").get_component<ui::Button>());
        // CloseFakeAd ran once: the canvas (active in the scene file) is hidden, and the
        // subscriber that was there before the scene loaded heard InterstitialCompleted.
        EXPECT_FALSE(b.canvas_shown());
        // The test has stepped no frame since the load, so this event belongs to the creation and
        // not to the behaviour's start.
        EXPECT_EQ(b.events, Events{"InterstitialCompleted"});
        // The profile's units win over the scene's.
        EXPECT_EQ(m.interstitial_unit(), "inter-1");
        EXPECT_EQ(m.rewarded_unit(), "rew-1");
        EXPECT_EQ(m.banner_unit(), "ban-1");
    }
}

TEST(OrvekAdsManager, CloseFakeAdAtCreationReachesOnlyThoseSubscribedByThen) {
    AdsBench b;
    b.recording.clear();  // nobody listens while the scene loads
    ASSERT_TRUE(b.load_manager());
    int late = 0;
    auto c = OrvekAdsManager::InterstitialCompleted.add_scoped([&] { ++late; });
    b.settle();
    // The raise during the load is not kept for later subscribers, and the four frames of settle()
    // bring no other.
    EXPECT_EQ(late, 0);
}

TEST(OrvekAdsManager, UnitIdentifiersComeFromTheEnvironmentThenTheProfileThenTheScene) {
    {
        AdsBench b;
        // Only one unit is overridden, which shows that the sources are chosen unit by unit and
        // not as a group.
        b.env.set("CRANE_AD_REWARDED_UNIT", "env-rew");
        ASSERT_TRUE(b.load_manager());
        EXPECT_EQ(b.manager().interstitial_unit(), "inter-1");
        EXPECT_EQ(b.manager().rewarded_unit(), "env-rew");
    }
    {
        nlohmann::json p = nlohmann::json::parse(ads_profile());
        // The bench unsets the CRANE_AD_* variables, so with the profile's unit gone only the
        // scene's is left.
        p["ads"].erase("banner_unit");
        AdsBench b(p.dump());
        ASSERT_TRUE(b.load_manager());
        EXPECT_EQ(b.manager().banner_unit(), "scene-ban");
    }
}

TEST(OrvekAdsManager, InitialisesTheServiceOnStartThenKeepsBothKindsRequested) {
    // Has to stand in the test's own body, since GTEST_SKIP returns from the function it is used
    // in.
    SKIP_IN_DEVELOPMENT_BUILDS();
    AdsBench b;
    ASSERT_TRUE(b.load_manager());
    EXPECT_TRUE(b.sim->requests().empty());  // nothing before the behaviour starts
    // Started, initialised at the frame's end (latency 1), and at once the loads go
    // out, interstitial first.
    b.fw.frames(1);
    EXPECT_EQ(b.sim->requests(), (Events{"set_sdk_key", "initialise", "load_interstitial inter-1", "load_rewarded rew-1"}));
    // The loads went out in frame 1 and take 2 frames: not ready after frame 2, ready after frame
    // 3.
    b.fw.frames(1);
    EXPECT_FALSE(OrvekAdsManager::IsAvailableInterstitial());
    b.fw.frames(1);
    EXPECT_TRUE(OrvekAdsManager::IsAvailableInterstitial());
    EXPECT_TRUE(OrvekAdsManager::IsAvailableRewarded());

    // The service may report initialised again (it answers every initialise call); the
    // manager asks for advertisements again but does not double its handlers.
    b.sim->initialise();
    b.fw.frames(4);
    b.events.clear();
    b.manager().ShowRewarded();
    // Ten frames cover the 6 on display and the hiding after them. Handlers added twice would put
    // each event in the list twice.
    b.fw.frames(10);
    EXPECT_EQ(b.events, (Events{"IncentivizedComplited", "IncentivizedIncomplited"}));
}

TEST(OrvekAdsManager, ADuplicateInALaterSceneRemovesItselfAndTheFirstStays) {
    SKIP_IN_DEVELOPMENT_BUILDS();
    AdsBench b;
    ASSERT_TRUE(b.load_manager());
    b.settle();
    OrvekAdsManager* first = OrvekAdsManager::Instance();
    b.events.clear();

    // The next scene holds its own manager (say, the menu is entered again).
    ASSERT_TRUE(b.load({ads_fixture("event_system"), manager_object({{"isDebugAds", true}}, "AdsManager"),
                        nlohmann::json{{"name", "Level"}}}));
    // Gone at once, not at the end of a frame: it never starts.
    EXPECT_EQ(b.fw.world().find_components<OrvekAdsManager>(true).size(), 1u);
    b.settle();
    EXPECT_EQ(OrvekAdsManager::Instance(), first);
    EXPECT_EQ(b.fw.world().find_components<OrvekAdsManager>(true).size(), 1u);
    // A missing dispatcher would be logged as an error too, which is why the second scene brings
    // its own event system.
    for (const auto& line : b.fw.log().lines()) EXPECT_NE(line.level, LogLevel::error) << line.text;
    EXPECT_NE(b.fw.world().find_path("Level"), nullptr);
    // Counted since the bench was made: the 1 is the first manager's own call, and the copy added
    // none.
    EXPECT_EQ(b.requests("initialise"), 1u);
    EXPECT_EQ(b.requests("set_sdk_key"), 1u);
    EXPECT_TRUE(b.events.empty());  // the copy never reached its CloseFakeAd
    // The copy came with isDebugAds set. Had the first manager taken that over, the interstitial
    // below would be a fake one, waiting for its button instead of completing.
    EXPECT_FALSE(first->isDebugAds);
    // And the first still works: an interstitial shows and completes.
    first->ShowInterstitial();
    b.fw.frames(8);
    EXPECT_EQ(b.events, Events{"InterstitialCompleted"});
}

TEST(OrvekAdsManager, WhenTheLiveManagerGoesTheNextOneTakesOver) {
    SKIP_IN_DEVELOPMENT_BUILDS();
    AdsBench b;
    ASSERT_TRUE(b.load_manager());
    b.settle();
    b.fw.world().destroy(b.fw.object("AdsManager"));
    b.fw.frames(1);
    EXPECT_EQ(OrvekAdsManager::Instance(), nullptr);
    EXPECT_FALSE(OrvekAdsManager::IsAvailableRewarded());
    // A handler left behind would go on answering the service's events for a manager that is gone.
    EXPECT_EQ(b.sim->handler_count(AdEventKind::rewarded_hidden), 0u);  // it took its handlers along

    ASSERT_TRUE(b.load_manager());
    ASSERT_NE(OrvekAdsManager::Instance(), nullptr);
    // Drops the first manager's requests, so the list compared below holds only what the second
    // one asks for.
    b.sim->clear_requests();
    b.settle();
    // The service answers the second initialise at once; only the new manager reacts.
    EXPECT_EQ(b.sim->requests(), (Events{"set_sdk_key", "initialise", "load_interstitial inter-1", "load_rewarded rew-1"}));
    b.events.clear();
    b.manager().ShowRewarded();
    b.fw.frames(8);
    EXPECT_EQ(b.events, (Events{"IncentivizedComplited", "IncentivizedIncomplited"}));
}

TEST(OrvekAdsManager, WithTheServiceOffAReleaseShowStillGoesToTheServiceAndNothingFollows) {
    SKIP_IN_DEVELOPMENT_BUILDS();
    AdsBench b;
    ASSERT_TRUE(b.load_manager({{"isUsedAdService", false}}));
    b.settle();
    b.events.clear();
    b.manager().ShowInterstitial();
    b.manager().ShowRewarded();
    b.manager().LoadInterstitialAdsTest();
    b.manager().LoadRewardAdsTest();
    // Ten seconds are more than three times the 3-second retry wait, so a retry set off by mistake
    // would show in the requests.
    b.fw.seconds(10);
    // Four calls leave two requests: the shows go through, the loads do not, and the start sent
    // neither a key nor an initialise.
    EXPECT_EQ(b.sim->requests(), (Events{"show_interstitial inter-1", "show_rewarded rew-1"}));
    EXPECT_FALSE(b.sim->is_initialised());
    EXPECT_TRUE(b.events.empty());
    EXPECT_FALSE(b.canvas_shown());
}

TEST(OrvekAdsManager, TheFakeInterstitialWaitsForTheCloseButton) {
    struct Case {
        const char* name;
        bool development;
        bool debug_ads;
        bool canvas_saved_active;
    };
    std::vector<Case> cases = {{"development build", true, false, true},
                               {"development build, canvas saved inactive", true, false, false},
                               {"isDebugAds in a release build", false, true, true}};
    // The last case needs a release build, so pop_back relies on it staying at the end of the
    // list.
    if (AppIdentity::built_for_development()) cases.pop_back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsBench b(ads_profile(), c.development);
        nlohmann::json m = manager_object({{"isDebugAds", c.debug_ads}});
        // The first child is the canvas. Saved inactive, it must still be found by the manager and
        // switched on by the show.
        m["children"][0]["active"] = c.canvas_saved_active;
        ASSERT_TRUE(b.load({ads_fixture("event_system"), m}));
        b.settle();
        b.events.clear();
        b.manager().ShowInterstitial();
        EXPECT_TRUE(b.canvas_shown());
        EXPECT_EQ(b.message(), "Interstitial");
        b.fw.seconds(30);
        EXPECT_TRUE(b.events.empty());  // no timer closes it
        EXPECT_TRUE(b.canvas_shown());
        EXPECT_TRUE(b.press("AdsManager/AdCanvas/CloseButton"));
        EXPECT_FALSE(b.canvas_shown());
        EXPECT_EQ(b.events, Events{"InterstitialCompleted"});
        // The prefix "show_" covers interstitial, rewarded and banner shows in one count.
        EXPECT_EQ(b.requests("show_"), 0u);  // the service never hears of it
    }
}

TEST(OrvekAdsManager, TheFakeRewardedPaysAtOnceAndClosingRaisesInterstitialCompleted) {
    AdsBench b(ads_profile(), true);
    ASSERT_TRUE(b.load_manager());
    b.settle();
    b.events.clear();
    b.manager().ShowRewarded();
    EXPECT_EQ(b.events, Events{"IncentivizedComplited"});  // while the fake one is still up
    EXPECT_TRUE(b.canvas_shown());
    EXPECT_EQ(b.message(), "Incentivized");
    b.fw.frames(30);
    EXPECT_EQ(b.events.size(), 1u);
    EXPECT_TRUE(b.press("AdsManager/AdCanvas/CloseButton"));
    // Closing raises InterstitialCompleted for a fake advertisement of either kind.
    // IncentivizedIncomplited, which a real rewarded one raises when it closes, does not come
    // here.
    EXPECT_EQ(b.events, (Events{"IncentivizedComplited", "InterstitialCompleted"}));
    EXPECT_FALSE(b.canvas_shown());
    // Nothing about it reaches the service, and its pressed button is refused once hidden.
    EXPECT_EQ(b.requests("show_"), 0u);
    EXPECT_FALSE(b.press("AdsManager/AdCanvas/CloseButton"));
    EXPECT_EQ(b.events.size(), 2u);
}

TEST(OrvekAdsManager, TheBannerComesTwoSecondsOfGameTimeAfterShowBanner) {
    {
        AdsBench b;
        ASSERT_TRUE(b.load_manager({{"isNeedBanner", false}}));
        b.settle();
        b.manager().ShowBanner();
        // Longer than the two-second delay, so a banner that was merely late would be caught.
        b.fw.seconds(5);
        EXPECT_EQ(b.requests("create_banner"), 0u);
        EXPECT_EQ(b.sim->banner("ban-1"), nullptr);
    }
    AdsBench b;
    ASSERT_TRUE(b.load_manager({{"isNeedBanner", true}, {"bannerPosition", "top_right"}}));
    b.settle();
    b.manager().ShowBanner();
    // At 60 frames a second two seconds are 120 frames: after 119 there is no request yet, and the
    // next frame brings it.
    b.fw.frames(119);
    EXPECT_EQ(b.requests("create_banner"), 0u);
    b.fw.frames(1);
    EXPECT_EQ(b.requests("create_banner ban-1 top_right"), 1u);
    ASSERT_NE(b.sim->banner("ban-1"), nullptr);
    EXPECT_TRUE(b.sim->banner("ban-1")->visible);
    EXPECT_EQ(b.sim->banner("ban-1")->position, BannerPosition::top_right);
    b.manager().HideBanner();
    EXPECT_EQ(b.sim->banner("ban-1"), nullptr);

    // Game time: a paused game holds the banner back.
    b.manager().ShowBanner();
    b.fw.world().set_time_scale(0);
    // With a time scale of 0 frames go by but game time stands still, so the wait makes no
    // progress and the count stays at the 1 from the first banner.
    b.fw.seconds(10);
    EXPECT_EQ(b.requests("create_banner"), 1u);
    b.fw.world().set_time_scale(1);
    // The extra 0.05 seconds are 3 frames of slack for rounding in the summed game time.
    b.fw.seconds(2.05);
    EXPECT_EQ(b.requests("create_banner"), 2u);
}

TEST(OrvekAdsManager, TheBannerSitsAtTheBottomCentreUnlessTheSceneSaysOtherwise) {
    AdsBench b;
    nlohmann::json m = manager_object({{"isNeedBanner", true}});
    // With the setting erased from the scene object, the component's own default decides the
    // position.
    m["components"][0].erase("bannerPosition");
    ASSERT_TRUE(b.load({ads_fixture("event_system"), m}));
    b.settle();
    // Called directly, CreateBanner skips the two-second wait of ShowBanner, so its requests are
    // there without stepping a frame.
    b.manager().CreateBanner();
    EXPECT_EQ(b.requests("create_banner ban-1 bottom_centre"), 1u);
    EXPECT_EQ(b.requests("show_banner ban-1"), 1u);
}

TEST(OrvekAdsManager, AFailedLoadIsRequestedAgainThreeSecondsLater) {
    SKIP_IN_DEVELOPMENT_BUILDS();
    for (const AdKind kind : {AdKind::interstitial, AdKind::rewarded}) {
        SCOPED_TRACE(ad_kind_name(kind));
        AdsBench b;
        // Set before the scene loads, so that the very first request of this kind already fails.
        b.sim->set_fill_rate(kind, 0);
        const std::string load = kind == AdKind::rewarded ? "load_rewarded rew-1" : "load_interstitial inter-1";
        std::optional<double> failed_at;
        // The test listens to the service itself and keeps only the first failure's time, the
        // point from which the 3 seconds are measured.
        b.sim->add_handler(kind == AdKind::rewarded ? AdEventKind::rewarded_load_failed : AdEventKind::interstitial_load_failed,
                           [&](const AdEvent&) {
                               if (!failed_at) failed_at = b.fw.world().time().time;
                           });
        ASSERT_TRUE(b.load_manager());
        b.settle();
        ASSERT_TRUE(failed_at.has_value());
        // The load goes out in frame 1 and is answered 2 frames later, so the 4 frames of settle()
        // hold the failure but not yet the retry.
        ASSERT_EQ(b.requests(load), 1u);
        b.sim->set_fill_rate(kind, 1);  // the next one fills

        std::optional<double> again_at;
        // 400 frames are about 6.7 seconds, more than twice the wait. The limit ends the loop even
        // when no retry comes, and the assertion after it reports that.
        for (int i = 0; i < 400 && !again_at; ++i) {
            b.fw.frames(1);
            if (b.requests(load) == 2) again_at = b.fw.world().time().time;
        }
        ASSERT_TRUE(again_at.has_value());
        // The wait can end only on a frame, so the retry may lie up to 1/60 second away from 3
        // seconds; 1e-6 takes up rounding.
        EXPECT_NEAR(*again_at - *failed_at, 3.0, 1.0 / 60 + 1e-6);
        b.fw.frames(2);
        EXPECT_EQ(kind == AdKind::rewarded ? OrvekAdsManager::IsAvailableRewarded()
                                           : OrvekAdsManager::IsAvailableInterstitial(),
                  true);
        b.fw.seconds(10);
        EXPECT_EQ(b.requests(load), 2u);  // filled: no more retries
    }
}

TEST(OrvekAdsManager, LoadFailuresAreRetriedWithoutEnd) {
    SKIP_IN_DEVELOPMENT_BUILDS();
    AdsBench b(ads_profile({{"interstitial_fill_rate", 0}, {"rewarded_fill_rate", 0}}));
    ASSERT_TRUE(b.load_manager());
    b.settle();
    // 60 / (3 + 2/60) is about 19.8 rounds, hence the lower bound of 19 requests.
    b.fw.seconds(60);
    // Each round: 3 s of waiting and the load's own 2 frames.
    EXPECT_GE(b.requests("load_interstitial"), 19u);
    EXPECT_GE(b.requests("load_rewarded"), 19u);
    EXPECT_EQ(b.events, Events{"InterstitialCompleted"});  // the creation's CloseFakeAd; failures raise nothing
}

// Release builds: what one shown advertisement raises, and what it asks for next.
TEST(OrvekAdsManager, AShownAdvertisementRaisesItsEventsAndIsRequestedAgain) {
    SKIP_IN_DEVELOPMENT_BUILDS();
    struct Case {
        AdKind kind;
        const char* outcome;
        Events events;
        std::size_t new_loads;
    };
    const std::vector<Case> cases = {
        // A completed rewarded advertisement both pays and closes; each asks for a new one.
        {AdKind::rewarded, "completed", {"IncentivizedComplited", "IncentivizedIncomplited"}, 2},
        {AdKind::rewarded, "closed_early", {"IncentivizedIncomplited"}, 1},
        // A failed display raises nothing: a waiting subscriber waits in vain.
        {AdKind::rewarded, "failed_to_display", {}, 1},
        {AdKind::interstitial, "completed", {"InterstitialCompleted"}, 1},
        {AdKind::interstitial, "closed_early", {"InterstitialCompleted"}, 1},
        {AdKind::interstitial, "failed_to_display", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ad_kind_name(c.kind)) + " " + c.outcome);
        AdsBench b(ads_profile({{"display_outcome", c.outcome}}));
        ASSERT_TRUE(b.load_manager());
        b.settle();
        b.events.clear();
        const std::string load = c.kind == AdKind::rewarded ? "load_rewarded" : "load_interstitial";
        // Taken after settle(), so that the first load is not counted among those the show brings.
        const std::size_t loads_before = b.requests(load);
        std::vector<std::size_t> loads_at_event;
        // Notes how many loads had been requested when each event came. A completed rewarded
        // advertisement with loads_before 1 gives 1 at the paying event and 2 at the closing one,
        // and the total ends at 3.
        auto watch = [&] { loads_at_event.push_back(b.requests(load)); };
        auto w1 = OrvekAdsManager::IncentivizedComplited.add_scoped(watch);
        auto w2 = OrvekAdsManager::IncentivizedIncomplited.add_scoped(watch);
        auto w3 = OrvekAdsManager::InterstitialCompleted.add_scoped(watch);
        if (c.kind == AdKind::rewarded) b.manager().ShowRewarded(); else b.manager().ShowInterstitial();
        b.fw.frames(12);
        EXPECT_EQ(b.events, c.events);
        EXPECT_EQ(b.requests(load), loads_before + c.new_loads);
        // Each event is raised before its handler asks for the next advertisement.
        for (std::size_t i = 0; i < loads_at_event.size(); ++i) EXPECT_EQ(loads_at_event[i], loads_before + i);
        EXPECT_FALSE(b.canvas_shown());
        // A new load takes 2 frames, so after 4 more the next advertisement must be ready whatever
        // the outcome of this one.
        b.fw.frames(4);
        EXPECT_TRUE(c.kind == AdKind::rewarded ? OrvekAdsManager::IsAvailableRewarded()
                                               : OrvekAdsManager::IsAvailableInterstitial());
    }
}

TEST(OrvekAdsManager, AShowWithNothingLoadedGoesOutAndIsRequestedAgainAtOnce) {
    SKIP_IN_DEVELOPMENT_BUILDS();
    // The test runs 4 frames in all, so a latency of 50 keeps the first load in flight throughout.
    AdsBench b(ads_profile({{"load_latency_frames", 50}}));
    ASSERT_TRUE(b.load_manager());
    b.fw.frames(3);
    ASSERT_FALSE(OrvekAdsManager::IsAvailableInterstitial());
    b.events.clear();
    b.manager().ShowInterstitial();
    EXPECT_EQ(b.requests("show_interstitial inter-1"), 1u);
    b.fw.frames(1);  // the service: not ready; the manager asks again (in flight: no double answer)
    // One load from the start and one in answer to the refused show.
    EXPECT_EQ(b.requests("load_interstitial"), 2u);
    EXPECT_TRUE(b.events.empty());
}

TEST(OrvekAdsManager, SubscribingAndUnsubscribingInsideARaisedEvent) {
    AdsBench b(ads_profile(), true);
    ASSERT_TRUE(b.load_manager());
    b.settle();
    std::string log;
    // The listeners capture these by reference: first gets its value when add returns, before the
    // raise in which its listener removes itself.
    Signal::Connection first, second;
    // The first listener hands over to a second one while the event is being raised.
    first = OrvekAdsManager::InterstitialCompleted.add([&] {
        log += "1";
        OrvekAdsManager::InterstitialCompleted.remove(first);
        second = OrvekAdsManager::InterstitialCompleted.add([&] { log += "2"; });
    });
    b.manager().ShowInterstitial();
    ASSERT_TRUE(b.press("AdsManager/AdCanvas/CloseButton"));
    EXPECT_EQ(log, "1");  // the second came in during the raise: not part of it
    b.manager().ShowInterstitial();
    ASSERT_TRUE(b.press("AdsManager/AdCanvas/CloseButton"));
    EXPECT_EQ(log, "12");
    // The signal is shared by the whole process, while this listener writes to a local string, so
    // it must not stay subscribed after the test.
    OrvekAdsManager::InterstitialCompleted.remove(second);

    // A reward listener that subscribes to the closing of the same advertisement hears it.
    if (AppIdentity::built_for_development()) return;
    // The bench began with the development flag on, where shows are faked. With it off, the next
    // show goes to the service, which raises the closing event as well.
    AppIdentity::set_development(false);
    b.fw.frames(4);
    std::string rewarded;
    // Declared before on_reward and therefore destroyed after it, so the listener that assigns to
    // it is disconnected first.
    ScopedConnection on_close;
    ScopedConnection on_reward = OrvekAdsManager::IncentivizedComplited.add_scoped([&] {
        rewarded += "paid ";
        on_close = OrvekAdsManager::IncentivizedIncomplited.add_scoped([&] {
            rewarded += "closed";
            on_close.disconnect();  // from inside its own raise
        });
    });
    b.manager().ShowRewarded();
    b.fw.frames(12);
    EXPECT_EQ(rewarded, "paid closed");
    EXPECT_FALSE(on_close.connected());
}

TEST(OrvekAdsTest, ThePanelsButtonsDriveTheManagerAndItsTextFollowsReadiness) {
    SKIP_IN_DEVELOPMENT_BUILDS();
    AdsBench b(ads_profile({{"load_latency_frames", 30}}));
    ASSERT_TRUE(b.load({ads_fixture("event_system"), manager_object({{"isNeedBanner", true}}), ads_fixture("test_panel")}));
    // The loads go out in frame 1 and take 30 frames: nothing is ready after 2 frames, and the
    // rewarded one is after 32.
    b.fw.frames(2);
    auto& reward_text = *b.fw.object("Panel/RewardText").get_component<ui::Text>();
    EXPECT_EQ(reward_text.text, "IsAvailableRew = False");
    b.fw.frames(30);
    EXPECT_EQ(reward_text.text, "IsAvailableRew = True");
    // The panel follows rewarded readiness only; the interstitial text must stay untouched.
    EXPECT_EQ(b.fw.object("Panel/InterText").get_component<ui::Text>()->text, "as in the scene");

    struct Case {
        const char* button;
        const char* request;  // the service request it leads to, or "" for none
    };
    const Case cases[] = {
        {"LoadInter", "load_interstitial inter-1"}, {"ShowInter", "show_interstitial inter-1"},
        {"LoadReward", "load_rewarded rew-1"},      {"ShowReward", "show_rewarded rew-1"},
        {"LoadBanner", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A second is 60 frames, enough for the previous button's advertisement to finish (6) and
        // its new load to arrive (30), so that its requests do not mix with those of the next
        // press.
        b.fw.seconds(1);
        b.sim->clear_requests();
        ASSERT_TRUE(b.press(std::string("Panel/") + c.button));
        if (*c.request) {
            ASSERT_FALSE(b.sim->requests().empty());
            // Only the first request is compared; what else the press may set off is left open.
            EXPECT_EQ(b.sim->requests().front(), c.request);
        } else {
            EXPECT_TRUE(b.sim->requests().empty());
        }
    }
    b.fw.seconds(1);
    b.sim->clear_requests();
    ASSERT_TRUE(b.press("Panel/ShowBanner"));
    b.fw.seconds(2.05);
    EXPECT_EQ(b.requests("create_banner ban-1"), 1u);
}

TEST(OrvekAdsTest, UnsetButtonsAndAMissingManagerAreHarmless) {
    AdsBench b;
    nlohmann::json panel = ads_fixture("test_panel");
    // The panel loses its reference to one button and to the rewarded text, and the scene has no
    // manager, so both kinds of gap are met at once.
    for (auto& c : panel["components"])
        if (c["type"] == "OrvekAdsTest") {
            c.erase("showInterButton");
            c.erase("isAvailableRewardedText");
        }
    ASSERT_TRUE(b.load({ads_fixture("event_system"), panel}));
    b.fw.frames(2);
    EXPECT_TRUE(b.fw.log().contains(LogLevel::warning, "OrvekAdsTest"));
    // This button is no longer known to the panel, while the next one is but finds no manager.
    // Both presses are accepted by the UI and lead to no request.
    EXPECT_TRUE(b.press("Panel/ShowInter"));
    EXPECT_TRUE(b.press("Panel/LoadInter"));
    b.fw.frames(2);
    EXPECT_TRUE(b.sim->requests().empty());
    // With its reference gone, the panel has nothing to write the readiness to, and the label
    // stays empty.
    EXPECT_EQ(b.fw.object("Panel/RewardText").get_component<ui::Text>()->text, "");
}

TEST(OrvekAdsManager, AMissingCanvasIsLoggedAndTheRestStillWorks) {
    AdsBench b;
    nlohmann::json m = manager_object({{"isDebugAds", true}});
    // Takes away the canvas together with the message text and the close button below it.
    m.erase("children");
    ASSERT_TRUE(b.load({ads_fixture("event_system"), m}));
    EXPECT_TRUE(b.fw.log().contains(LogLevel::error, "needs a child \"AdCanvas\""));
    b.manager().ShowInterstitial();  // nothing to show, nothing breaks
    b.manager().ShowRewarded();
    // The first event is the creation's, raised even without a canvas. The fake interstitial adds
    // none, because it would complete only through the close button, while the fake rewarded one
    // pays at once.
    EXPECT_EQ(b.events, (Events{"InterstitialCompleted", "IncentivizedComplited"}));
}

}  // namespace
}  // namespace crane
