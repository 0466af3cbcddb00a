// Buying a locked bridge of the chosen location at its stored price.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "bridge/progress_keys.h"
#include "engine/prefs/pref_store.h"
#include "tests/harness/pref_values.h"
#include "tests/bridge/menu_fixture.h"
#include "tests/harness/temp_folder.h"

namespace crane {
// Runs bridge purchases through the loaded menu scene and checks the stored progress, the menu's
// own money, the log and the buttons. The table test gives a row a store on disk filled with the
// first-run values plus the row's own, takes a snapshot, buys, and compares the whole store with
// the snapshot plus the expected changes. A successful purchase is then read back through a second
// store on the same folder. The other test follows one bridge from locked, through the purchase,
// to its list of levels.
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;
using Values = test::PrefValues;
using test::all_values;

class BridgePurchase : public ::testing::Test {
protected:
    // Each case's store starts where the folder is emptied.
    test::TempFolder scratch_{"purchase"};
    // Must stay below scratch_: members are initialised in declaration order, and this path is
    // built from scratch_.
    const std::filesystem::path folder_ = scratch_ / "prefs";
};

TEST_F(BridgePurchase, BuysOnlyALockedPricedBridgeThePlayerCanPay) {
    struct Case {
        const char* what;
        int location;
        int bridge;
        Values stored;   // on top of the first run
        Values changed;  // empty: nothing may change
        const char* log;
    } cases[] = {
        {"enough money", 0, 1, {{"money", 2000}},
         {{"money", 500}, {"BridgeLock0_1", 1}, {"LevelStars0_1_0", 0}}, "Bridge 1 of location 0 bought for 1500"},
        {"exactly the price, winter", 1, 2, {{"money", 10000}},
         {{"money", 0}, {"BridgeLock1_2", 1}, {"LevelStars1_2_0", 0}}, "bought for 10000"},
        {"fourth bridge, first level locked", 0, 3, {{"money", 8100}, {"LevelStars0_3_0", 4}},
         {{"money", 100}, {"BridgeLock0_3", 1}, {"LevelStars0_3_0", 0}}, "bought"},
        {"first level already won stays won", 2, 1, {{"money", 9000}, {"LevelStars2_1_0", 3}},
         {{"money", 1000}, {"BridgeLock2_1", 1}}, "bought"},
        {"an odd first level state is kept", 2, 2, {{"money", 12000}, {"LevelStars2_2_0", 5}},
         {{"money", 0}, {"BridgeLock2_2", 1}}, "bought"},
        {"too little money", 0, 1, {{"money", 1499}}, {}, "costs 1500, money is 1499: not bought"},
        {"no money key", 0, 2, {}, {}, "costs 4000, money is 0: not bought"},
        {"already open", 0, 1, {{"money", 5000}, {"BridgeLock0_1", 1}}, {}, "Bridge 1 of location 0 is already open"},
        {"open by an odd lock value", 1, 1, {{"money", 9000}, {"BridgeLock1_1", 2}}, {}, "is already open"},
        {"no price key", 0, 5, {{"money", 99999}}, {}, "has no price (no key \"BridgeCost0_5\")"},
        {"negative price", 0, 2, {{"money", 10}, {"BridgeCost0_2", -100}}, {}, "negative price -100"},
    };
    for (const auto& c : cases) {
        // Without this a row could find what an earlier one bought: the first row leaves
        // BridgeLock0_1 at 1, and "too little money" asks for the same bridge.
        std::filesystem::remove_all(folder_);
        FixtureWorld fx;
        fx.world().set_prefs(std::make_unique<PrefStore>(PrefStore::open(folder_)));
        progress_keys::write_first_run(fx.world().prefs());
        // Written after the first-run values so that a row can replace one of them, as the -100
        // for BridgeCost0_2 does.
        for (const auto& [k, v] : c.stored) fx.world().prefs().set_int(k, v);
        ASSERT_TRUE(fx.load(test::menu_scene()));
        fx.frames(1);
        BB_menu& menu = test::menu_of(fx);
        ASSERT_TRUE(test::press(fx, "UI/Locations/Location" + std::to_string(c.location))) << c.what;
        // Taken after the load and the location press, so whatever those write counts as given and
        // the comparison below covers the buy alone.
        const Values before = all_values(fx.world().prefs());

        // Bridge 5 is asked for by a direct call, so the refusal for its missing price key has to
        // come from the method itself, not from the state of a button.
        if (c.bridge < 4)
            ASSERT_TRUE(test::press(fx, "UI/Bridges/Buy" + std::to_string(c.bridge))) << c.what;
        else
            menu.Butt_BuyBridge(c.bridge);

        Values expected = before;
        for (const auto& [k, v] : c.changed) expected[k] = v;
        // Whole maps are compared, so a stray key fails as well as a wrong value. In the first row
        // 2000 - 1500 leaves 500, the lock becomes 1 and the first level's state 0.
        EXPECT_EQ(all_values(fx.world().prefs()), expected) << c.what;
        // The count check keeps operator[] from adding a "money" key to the map when the store
        // holds none.
        EXPECT_EQ(menu.money, expected.count("money") ? expected["money"] : 0) << c.what;
        EXPECT_TRUE(fx.log().contains(c.log)) << c.what;
        if (c.changed.empty()) continue;

        // Saved at once: once the write is back, a store opened from the file holds the purchase.
        fx.world().prefs().wait_for_saves();
        EXPECT_FALSE(fx.log().contains("is not saved yet")) << c.what;
        const PrefStore reopened = PrefStore::open(folder_);
        EXPECT_EQ(all_values(reopened), expected) << c.what;
        // Looked at before another frame runs, so the purchase itself has to switch these objects.
        if (c.bridge < 3) {
            const std::string button = "UI/Bridges/Bridge" + std::to_string(c.bridge);
            EXPECT_TRUE(fx.object(button + "/Open").active_self()) << c.what << ": bridges rearranged";
            EXPECT_FALSE(fx.object(button + "/Locked").active_self()) << c.what;
        }
        // The text is refreshed by the frame, not by the purchase call.
        fx.frames(1);
        EXPECT_EQ(test::money_text(fx), std::to_string(expected["money"])) << c.what;
    }
}

TEST_F(BridgePurchase, ABoughtBridgeOpensItsLevelList) {
    FixtureWorld fx;
    // Exactly the price of bridge 1 in location 0, so the purchase leaves 0.
    fx.world().prefs().set_int("money", 1500);
    ASSERT_TRUE(fx.load(test::menu_scene()));
    fx.frames(1);
    ASSERT_TRUE(test::press(fx, "UI/Locations/Location0"));
    ASSERT_TRUE(test::press(fx, "UI/Bridges/Bridge1"));
    EXPECT_TRUE(fx.object("UI/Bridges").active_self()) << "locked: the button does nothing";
    ASSERT_TRUE(test::press(fx, "UI/Bridges/Buy1"));
    ASSERT_TRUE(test::press(fx, "UI/Bridges/Bridge1"));
    EXPECT_TRUE(fx.object("UI/Levels").active_self());
    EXPECT_TRUE(fx.object("UI/Levels/Level0").get_component<ui::Button>()->interactable);
    EXPECT_FALSE(fx.object("UI/Levels/Level1").get_component<ui::Button>()->interactable);
    // Buying it again is refused and costs nothing.
    test::menu_of(fx).Butt_BuyBridge(1);
    EXPECT_EQ(fx.world().prefs().get_int("money"), 0);
    // With 0 money left, a price check made first would have reported the cost, so this message
    // also shows that the lock is looked at before the money.
    EXPECT_TRUE(fx.log().contains("is already open"));
}

}  // namespace
}  // namespace crane
