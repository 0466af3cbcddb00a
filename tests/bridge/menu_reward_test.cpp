// The reward button's flow (one template copy per press, the loading panel hidden by a
// delayed call in game time) and the payout.
#include <gtest/gtest.h>

#include "engine/prefs/pref_store.h"
#include "tests/bridge/menu_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;

int reward_copies(FixtureWorld& fx) {
    int n = 0;
    for (const auto& r : fx.world().roots())
        if (r->name() == "Reward") ++n;
    return n;
}

TEST(BridgeMenuReward, TwoPressesMakeTwoCopiesAndThePanelHidesThreeSecondsAfterTheFirst) {
    struct Case {
        double time_scale;
    } cases[] = {{1.0}, {0.5}};
    for (const auto& c : cases) {
        FixtureWorld fx;
        ASSERT_TRUE(fx.load(test::menu_scene()));
        fx.frames(1);
        fx.world().set_time_scale(c.time_scale);
        const double real = 1.0 / c.time_scale;  // real seconds per game second
        SceneObject& panel = fx.object("UI/LoadingAds");

        ASSERT_TRUE(test::press(fx, "UI/Reward"));
        EXPECT_TRUE(panel.active_self());
        EXPECT_EQ(reward_copies(fx), 1);
        fx.seconds(1.0 * real);
        ASSERT_TRUE(test::press(fx, "UI/Reward"));
        EXPECT_EQ(reward_copies(fx), 2) << "scale " << c.time_scale;
        fx.seconds(1.9 * real);
        EXPECT_TRUE(panel.active_self()) << "2.9 game seconds after the first press, scale " << c.time_scale;
        fx.seconds(0.2 * real);
        EXPECT_FALSE(panel.active_self()) << "3.1 game seconds after the first press, scale " << c.time_scale;
        fx.seconds(1.5 * real);
        EXPECT_FALSE(panel.active_self()) << "the second hide finds it hidden";
        EXPECT_EQ(reward_copies(fx), 2);
    }
}

TEST(BridgeMenuReward, EarningStoresTheSumAtOnceAndShowsItNextFrame) {
    FixtureWorld fx;
    fx.world().prefs().set_int("money", 1200);
    ASSERT_TRUE(fx.load(test::menu_scene()));
    fx.frames(1);
    ASSERT_EQ(test::money_text(fx), "1200");
    // Time is stopped: the text still follows, the payout is not a timed thing.
    fx.world().set_time_scale(0);
    test::menu_of(fx).EarnSomeMoney();
    EXPECT_EQ(fx.world().prefs().get_int("money"), 1700);
    EXPECT_EQ(test::money_text(fx), "1200");
    fx.frames(1);
    EXPECT_EQ(test::money_text(fx), "1700");

    // The menu pays from its own copy: a win stored meanwhile is picked up next visit.
    fx.world().prefs().set_int("money", 9000);
    test::menu_of(fx).EarnSomeMoney();
    EXPECT_EQ(fx.world().prefs().get_int("money"), 2200);
}

}  // namespace
}  // namespace crane
