// The reward button's template copy: it asks the ads manager for a rewarded
// advertisement, pays the menu once when the reward is earned and then goes; a copy that
// goes first, or has no manager, pays nothing and leaves no subscriber behind.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "bridge/bb_reward_request.h"
#include "engine/ui/text.h"
#include "engine/prefs/pref_store.h"
#include "tests/ads/ads_bench.h"
#include "tests/bridge/menu_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::AdsBench;

// Drives the reward button end to end, from the press to the copy made from the template, its
// request, the reward event and the stored money. RewardBench saves the starting money, loads the
// menu scene and notes how many handlers the static reward event already has, so later counts
// cover just what a copy added. A press only creates the copy; the request waits for the next
// frame, so the tests step frames between the two. Fake advertisements pay within that frame,
// while the simulated service needs more frames, and the cases that use it are skipped in
// development builds.
constexpr int start_money = 1000;
// The amount is not handed to the scene. It has to agree with what the menu pays, so one reward
// takes 1000 to 1500.
constexpr int reward = 500;

// The menu scene of the menu tests with its RewardTemplate holding a BB_RewardRequest,
// and with or without the ads manager (and its fake advertisement canvas).
std::string reward_scene(bool with_manager) {
    // The shared menu scene is edited as JSON, so these tests follow changes made to the menu
    // fixture.
    nlohmann::json scene = nlohmann::json::parse(test::menu_scene());
    // Assignment replaces the template's whole component list. In the braces the outer pair is the
    // array's list, the next the object and the inner the key with its value; with one pair fewer
    // the element becomes an array of two strings.
    scene["templates"]["Reward"]["components"] = nlohmann::json::array({{{"type", "BB_RewardRequest"}}});
    // The child's Text starts with other words, so the not-ready test can tell that the copy
    // rewrote it.
    scene["templates"]["Reward"]["children"] = nlohmann::json::array(
        {{{"name", "Note"}, {"components", nlohmann::json::array({{{"type", "Text"}, {"text", "Watch one"}}})}}});
    if (with_manager) scene["objects"].push_back(test::manager_object());
    return scene.dump();
}

// Adds the menu scene and the money to the ads bench. The reward event is static and outlives a
// single world, which is why listeners are counted against a baseline and not from zero.
struct RewardBench : AdsBench {
    explicit RewardBench(bool development, bool with_manager = true)
        : AdsBench(test::ads_profile(), development) {
        // Stored before the load, so that a menu reading the key as it starts finds 1000.
        fw.world().prefs().set_int("money", start_money);
        // The result is kept for the test to assert, because the fatal ASSERT macros cannot be
        // used in a constructor.
        loaded = fw.load(reward_scene(with_manager));
        fw.frames(1);
        // Besides the bench's own recorder.
        baseline = OrvekAdsManager::IncentivizedComplited.size();
    }
    // Reads the preference and not the menu's field, so a payment counts here once it has been
    // stored.
    int stored_money() { return fw.world().prefs().get_int("money"); }
    // Copies are looked for among the scene roots, where a press puts them; a copy that has been
    // destroyed and removed no longer counts.
    int copies() {
        int n = 0;
        for (const auto& r : fw.world().roots())
            if (r->name() == "Reward") ++n;
        return n;
    }
    // The subtraction is unsigned: if a handler from the baseline vanished, the result would wrap
    // to a huge number and fail the comparison with 0 or 1.
    std::size_t listeners() { return OrvekAdsManager::IncentivizedComplited.size() - baseline; }
    bool press_reward() { return test::press(fw, "UI/Reward"); }
    // Gives the first root with the template's name, or null when there is none. The pointer must
    // not be used after a frame in which the copy may go.
    SceneObject* copy() {
        for (const auto& r : fw.world().roots())
            if (r->name() == "Reward") return r.get();
        return nullptr;
    }

    bool loaded = false;
    std::size_t baseline = 0;
};

// The continue has to act on the caller's loop, so this belongs directly in a loop body and cannot
// be wrapped in do-while. GTEST_SKIP would end the whole test and lose the cases that can still
// run.
#define SKIP_RELEASE_CASE_IN_DEVELOPMENT_BUILDS(development) \
    if (!(development) && AppIdentity::built_for_development()) continue

TEST(BridgeRewardRequest, AskedAdvertisementPaysOnceThenTheCopyGoes) {
    struct Case {
        const char* name;
        bool development;  // the fake advertisement: the reward comes during the request
    };
    for (const Case c : {Case{"fake advertisement", true}, Case{"service advertisement", false}}) {
        SKIP_RELEASE_CASE_IN_DEVELOPMENT_BUILDS(c.development);
        SCOPED_TRACE(c.name);
        RewardBench b(c.development);
        ASSERT_TRUE(b.loaded);
        b.settle();
        b.events.clear();

        ASSERT_TRUE(b.press_reward());
        EXPECT_EQ(b.copies(), 1);
        EXPECT_EQ(b.stored_money(), start_money) << "nothing is paid before the copy asks";
        b.fw.frames(1);  // the copy starts and asks
        if (c.development) {
            EXPECT_TRUE(b.canvas_shown());
            EXPECT_EQ(b.message(), "Incentivized");
        } else {
            EXPECT_EQ(b.requests("show_rewarded rew-1"), 1u);
            EXPECT_EQ(b.stored_money(), start_money) << "the service has not rewarded yet";
            // While the advertisement plays, the waiting copy holds the one added subscription.
            EXPECT_EQ(b.listeners(), 1u);
            EXPECT_EQ(b.copies(), 1);
            b.fw.frames(10);  // the advertisement plays out
        }
        EXPECT_EQ(b.stored_money(), start_money + reward);
        EXPECT_EQ(b.copies(), 0);
        // A handler left behind would be called by the raise further down and could pay a second
        // time.
        EXPECT_EQ(b.listeners(), 0u);
        // The label gets a frame to catch up with the stored money before it is read.
        b.fw.frames(1);
        EXPECT_EQ(test::money_text(b.fw), std::to_string(start_money + reward));

        // A later reward (another advertisement's) finds no one left to pay.
        OrvekAdsManager::IncentivizedComplited.raise();
        EXPECT_EQ(b.stored_money(), start_money + reward);
        EXPECT_FALSE(b.fw.log().contains(LogLevel::warning, "BB_RewardRequest"));
    }
}

TEST(BridgeRewardRequest, OneAdvertisementNeverPaysTwice) {
    struct Case {
        const char* name;
        bool development;
        int paid_presses;  // presses that end in a reward
    };
    // Each fake advertisement pays inside its own request, so two presses give 1000 + 2 * 500 =
    // 2000. With the service the second press comes while the first advertisement still plays, so
    // the total is 1500.
    for (const Case c : {Case{"two presses, fake advertisements", true, 2},
                         Case{"two presses before the service's reward", false, 1}}) {
        SKIP_RELEASE_CASE_IN_DEVELOPMENT_BUILDS(c.development);
        SCOPED_TRACE(c.name);
        RewardBench b(c.development);
        ASSERT_TRUE(b.loaded);
        b.settle();
        ASSERT_TRUE(b.press_reward());
        // Two frames let the first copy ask, yet are too few for the service's reward to arrive
        // before the second press.
        b.fw.frames(2);
        ASSERT_TRUE(b.press_reward());
        b.fw.frames(20);
        // A press while the service's advertisement plays finds none ready; its note goes.
        b.fw.seconds(BB_RewardRequest::not_ready_note_seconds);
        EXPECT_EQ(b.stored_money(), start_money + c.paid_presses * reward);
        EXPECT_EQ(b.copies(), 0);
        EXPECT_EQ(b.listeners(), 0u);
    }
}

TEST(BridgeRewardRequest, AdvertisementClosedEarlyLeavesTheNextOneToPayOnce) {
    if (AppIdentity::built_for_development()) GTEST_SKIP() << "a development build";
    RewardBench b(false);
    ASSERT_TRUE(b.loaded);
    b.settle();
    b.sim->set_display_outcome(SimulatedDisplayOutcome::closed_early);
    ASSERT_TRUE(b.press_reward());
    b.fw.frames(20);
    EXPECT_EQ(b.stored_money(), start_money);
    EXPECT_EQ(b.copies(), 0) << "closed before its reward, the copy goes unpaid and takes its note";
    EXPECT_EQ(b.listeners(), 0u);

    // The same bench is used again on purpose: a subscriber left from the closed advertisement
    // would be paid along with the new one, giving 2000 where 1500 is expected.
    b.sim->set_display_outcome(SimulatedDisplayOutcome::completed);
    ASSERT_TRUE(b.press_reward());
    b.fw.frames(20);
    EXPECT_EQ(b.stored_money(), start_money + reward);
    EXPECT_EQ(b.copies(), 0);
    EXPECT_EQ(b.listeners(), 0u);
}

TEST(BridgeRewardRequest, WithNoAdvertisementReadyTheCopySaysSoAndGoes) {
    if (AppIdentity::built_for_development()) GTEST_SKIP() << "a development build";
    RewardBench b(false);
    ASSERT_TRUE(b.loaded);
    b.settle();
    // Set after settling, so the advertisement already loaded stays available and just the later
    // loads fail.
    b.sim->set_fill_rate(AdKind::rewarded, 0);
    b.sim->clear_requests();
    // What was loaded is shown first; then nothing fills.
    ASSERT_TRUE(b.press_reward());
    b.fw.frames(20);
    ASSERT_EQ(b.stored_money(), start_money + reward);
    b.fw.frames(10);
    // Guards the premise: if another advertisement had loaded, the second press would show it and
    // the note would never appear.
    ASSERT_FALSE(OrvekAdsManager::IsAvailableRewarded());
    ASSERT_TRUE(b.press_reward());
    b.fw.frames(1);
    ASSERT_NE(b.copy(), nullptr);
    std::vector<ui::Text*> notes;
    b.copy()->get_components_in_children<ui::Text>(notes);
    ASSERT_FALSE(notes.empty());
    for (const ui::Text* t : notes) EXPECT_EQ(t->text, BB_RewardRequest::not_ready_note);
    // The single request is the first press's, counted since clear_requests; the second press must
    // not add one.
    EXPECT_EQ(b.requests("show_rewarded rew-1"), 1u) << "nothing is shown that is not there";
    // The extra tenth of a second carries the clock past the end of the note's time, so the check
    // does not fall on the boundary.
    b.fw.seconds(BB_RewardRequest::not_ready_note_seconds + 0.1);
    EXPECT_EQ(b.copies(), 0);
    EXPECT_EQ(b.listeners(), 0u);
    EXPECT_EQ(b.stored_money(), start_money + reward);
}

// The menu's loading cover is for the wait: it goes when the advertisement ends, or at
// once when none is coming and the note says so, never after the rest of its time.
TEST(BridgeRewardRequest, TheLoadingCoverGoesWhenTheAdvertisementEndsOrNoneComes) {
    if (AppIdentity::built_for_development()) GTEST_SKIP() << "a development build";
    struct Case {
        const char* name;
        bool filled;
        SimulatedDisplayOutcome outcome;
        int paid;
    };
    for (const Case c : {Case{"none ready", false, SimulatedDisplayOutcome::completed, 0},
                         Case{"watched to the end", true, SimulatedDisplayOutcome::completed, reward},
                         Case{"closed early", true, SimulatedDisplayOutcome::closed_early, 0}}) {
        SCOPED_TRACE(c.name);
        RewardBench b(false);
        ASSERT_TRUE(b.loaded);
        b.settle();
        if (!c.filled) {
            // The one loaded at the start is watched with no copy waiting; nothing fills after it.
            b.sim->set_fill_rate(AdKind::rewarded, 0);
            b.manager().ShowRewarded();
            b.fw.frames(30);
        }
        ASSERT_EQ(OrvekAdsManager::IsAvailableRewarded(), c.filled);
        b.sim->set_display_outcome(c.outcome);
        ASSERT_TRUE(b.press_reward());
        EXPECT_TRUE(b.fw.object("UI/LoadingAds").active_self()) << "the wait is covered";
        b.fw.frames(1);  // the copy starts
        if (!c.filled) {
            EXPECT_FALSE(b.fw.object("UI/LoadingAds").active_self()) << "nothing to wait for";
            ASSERT_NE(b.copy(), nullptr);
            std::vector<ui::Text*> notes;
            b.copy()->get_components_in_children<ui::Text>(notes);
            ASSERT_FALSE(notes.empty());
            EXPECT_EQ(notes.front()->text, BB_RewardRequest::not_ready_note);
        } else {
            b.fw.frames(12);  // well inside the cover's time: the advertisement has ended
            EXPECT_EQ(b.copies(), 0);
            EXPECT_FALSE(b.fw.object("UI/LoadingAds").active_self()) << "the advertisement has ended";
        }
        // The cover's own hide still comes and finds nothing to undo.
        b.fw.seconds(BB_menu::loading_ads_seconds + 0.1);
        EXPECT_FALSE(b.fw.object("UI/LoadingAds").active_self());
        EXPECT_EQ(b.copies(), 0);
        EXPECT_EQ(b.stored_money(), start_money + c.paid);
    }
}

TEST(BridgeRewardRequest, ACopyGoneBeforeTheRewardPaysNothing) {
    if (AppIdentity::built_for_development()) GTEST_SKIP() << "a development build";
    RewardBench b(false);
    ASSERT_TRUE(b.loaded);
    b.settle();
    b.events.clear();
    ASSERT_TRUE(b.press_reward());
    b.fw.frames(1);
    // The copy must be subscribed before it is destroyed, or the zero below would prove nothing.
    ASSERT_EQ(b.listeners(), 1u);
    // Say the player leaves the menu while the advertisement plays.
    ASSERT_NE(b.copy(), nullptr);
    b.fw.world().destroy(*b.copy());
    b.fw.frames(1);
    EXPECT_EQ(b.listeners(), 0u);
    b.fw.frames(20);
    // Shows that the advertisement did finish; otherwise unchanged money could simply mean that no
    // reward was raised.
    ASSERT_FALSE(b.events.empty());
    EXPECT_EQ(b.events.front(), "IncentivizedComplited") << "the reward did come";
    EXPECT_EQ(b.stored_money(), start_money);
}

TEST(BridgeRewardRequest, WithoutAManagerOrAMenuNothingIsAskedOrPaid) {
    {
        SCOPED_TRACE("no manager");
        RewardBench b(true, false);
        ASSERT_TRUE(b.loaded);
        ASSERT_TRUE(b.press_reward());
        b.fw.frames(2);
        EXPECT_TRUE(b.fw.log().contains(LogLevel::warning, "no OrvekAdsManager"));
        EXPECT_EQ(b.copies(), 0);
        EXPECT_EQ(b.listeners(), 0u);
        // Raised by hand, since no manager is there to do it; a copy that had subscribed before
        // giving up would pay here.
        OrvekAdsManager::IncentivizedComplited.raise();
        EXPECT_EQ(b.stored_money(), start_money);
    }
    {
        SCOPED_TRACE("no menu");
        // The plain bench has a manager but no menu, so the request fails for want of someone to
        // pay and not for want of advertisements.
        AdsBench b(test::ads_profile(), true);
        ASSERT_TRUE(b.load_manager());
        b.settle();
        b.events.clear();
        auto& request = b.fw.make("Stray").add_component<BB_RewardRequest>();
        b.fw.frames(2);
        EXPECT_TRUE(b.fw.log().contains(LogLevel::warning, "no BB_menu to pay"));
        EXPECT_TRUE(b.events.empty()) << "no advertisement was asked for";
        EXPECT_EQ(b.fw.world().find_object("Stray"), nullptr);
        (void)request;
    }
}

TEST(BridgeRewardRequest, PaysTheMenuItNamesBeforeOneFoundByType) {
    RewardBench b(true);
    ASSERT_TRUE(b.loaded);
    b.settle();
    // A second menu, whose copy of the money differs.
    SceneObject& other = b.fw.make("OtherMenu");
    BB_menu& second = other.add_component<BB_menu>();
    b.fw.frames(1);
    // Set after the frame in which the second menu starts, so its start cannot overwrite the 7000.
    second.money = 7000;
    auto& request = b.fw.make("Request").add_component<BB_RewardRequest>();
    // Must be set before the next frame, in which the request starts and is paid at once by the
    // fake advertisement.
    request.Menu = &second;
    b.fw.frames(1);
    EXPECT_EQ(second.money, 7000 + reward);
    EXPECT_EQ(test::menu_of(b.fw).money, start_money);
}

}  // namespace
}  // namespace crane
