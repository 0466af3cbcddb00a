// The bridge progress keys: their names, the first-run set, the developer set and the
// record of a win with where the next button goes.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

#include "bridge/progress_keys.h"
#include "engine/prefs/pref_store.h"
#include "tests/harness/pref_values.h"

namespace crane {
// Names in an inline namespace can be used from crane without a qualifier, so the helper and the
// tests below refer to each other directly. Two files may define a helper of the same name as long
// as CRANE_UNIT_ID expands differently in each.
inline namespace CRANE_UNIT_ID {

namespace keys = progress_keys;
using Values = test::PrefValues;
using test::all_values;

// Builds an in-memory store holding just the given integers. A key left out of the map stays
// absent, and the tests rely on that, because a missing key and a stored 0 can read differently.
PrefStore store_with(const Values& values) {
    PrefStore prefs = PrefStore::in_memory();
    for (const auto& [k, v] : values) prefs.set_int(k, v);
    return prefs;
}

TEST(BridgeKeys, NamesArePrefixAndPlainDecimalIndices) {
    EXPECT_EQ(keys::level_stars_key(1, 2, 7), "LevelStars1_2_7");
    EXPECT_EQ(keys::bridge_lock_key(0, 3), "BridgeLock0_3");
    EXPECT_EQ(keys::bridge_cost_key(2, 1), "BridgeCost2_1");
    // Two-digit indices go in unpadded, so the underscores are what keep keys apart: without them
    // bridge 1 level 12 and bridge 11 level 2 would both end in 112.
    EXPECT_EQ(keys::level_stars_key(0, 10, 12), "LevelStars0_10_12");
    EXPECT_EQ(keys::level_stars_key(0, 0, 0), "LevelStars0_0_0");
}

TEST(BridgeKeys, MissingKeysReadAsTheirDefaults) {
    const PrefStore empty = PrefStore::in_memory();
    EXPECT_EQ(keys::money(empty), 0);
    EXPECT_EQ(keys::chosen_location(empty), 0);
    EXPECT_EQ(keys::chosen_bridge(empty), 0);
    EXPECT_EQ(keys::chosen_level(empty), 0);
    EXPECT_FALSE(keys::bridge_listed_open(empty, 0, 0));
    // A missing price is an empty optional, not 0, because 0 is a real price: the first-run set
    // stores it for bridge 0 of each location.
    EXPECT_FALSE(keys::bridge_cost(empty, 0, 0).has_value());
    // The last argument is what a missing key reads as. Asking twice for the same key with 4 and
    // then 0 shows that the fallback is the caller's and that the first read stored nothing.
    EXPECT_EQ(keys::level_state(empty, 0, 0, 0, 4), 4);
    EXPECT_EQ(keys::level_state(empty, 0, 0, 0, 0), 0);
    // A missing level does not count as reached, although a stored 0 does (see the next test), so
    // absence must not be folded into 0.
    EXPECT_FALSE(keys::level_reached(empty, "LevelStars0_0_0"));
}

// Lock values 2 and -1 separate the two lock tests: both are listed open, but only 1 is unlocked
// exactly. For levels the rows fit "below 4" as reached, so -2 passes and 5 fails, while won needs
// exactly 3.
TEST(BridgeKeys, OpenAndReachedFollowTheirComparisons) {
    struct Case {
        int lock;
        bool listed_open;
        bool unlocked_exactly;
    } locks[] = {{0, false, false}, {1, true, true}, {2, true, false}, {-1, true, false}};
    for (const auto& c : locks) {
        PrefStore prefs = store_with({{"BridgeLock1_2", c.lock}});
        EXPECT_EQ(keys::bridge_listed_open(prefs, 1, 2), c.listed_open) << c.lock;
        EXPECT_EQ(keys::bridge_unlocked_exactly(prefs, 1, 2), c.unlocked_exactly) << c.lock;
    }
    struct Level {
        int state;
        bool reached;
        bool won;
    } levels[] = {{0, true, false}, {3, true, true}, {4, false, false}, {5, false, false}, {-2, true, false}};
    for (const auto& c : levels) {
        PrefStore prefs = store_with({{"LevelStars0_1_2", c.state}});
        EXPECT_EQ(keys::level_reached(prefs, "LevelStars0_1_2"), c.reached) << c.state;
        EXPECT_EQ(keys::level_won_key(prefs, "LevelStars0_1_2"), c.won) << c.state;
    }
}

TEST(BridgeKeys, MenuLevelCountsByBridge) {
    // Indexed by bridge, so its length must match the loop bound of 7. Bridges 5 and 6, like -1
    // below, have no count at all, which is different from a count of 0.
    const std::optional<int> expected[] = {4, 4, 6, 6, 8, std::nullopt, std::nullopt};
    for (int b = 0; b < 7; ++b) EXPECT_EQ(keys::menu_level_count(b), expected[b]) << "bridge " << b;
    EXPECT_EQ(keys::menu_level_count(-1), std::nullopt);
}

// Seventeen keys: a lock and a first level for bridge 0 of each location, then eleven prices.
// There is no money key, so a first run leaves any stored money alone.
const Values first_run_set = {
    {"BridgeLock0_0", 1},     {"BridgeLock1_0", 1},     {"BridgeLock2_0", 1},    {"LevelStars0_0_0", 0},
    {"LevelStars1_0_0", 0},   {"LevelStars2_0_0", 0},   {"BridgeCost0_0", 0},    {"BridgeCost0_1", 1500},
    {"BridgeCost0_2", 4000},  {"BridgeCost0_3", 8000},  {"BridgeCost0_4", 12000}, {"BridgeCost1_0", 0},
    {"BridgeCost1_1", 6000},  {"BridgeCost1_2", 10000}, {"BridgeCost2_0", 0},    {"BridgeCost2_1", 8000},
    {"BridgeCost2_2", 12000},
};

TEST(BridgeKeys, FirstRunWritesLocksFirstLevelsAndPricesOnly) {
    struct Case {
        const char* what;
        Values before;
        Values after;  // on top of the first-run set
    } cases[] = {
        {"fresh install", {}, {}},
        {"marker deleted: a won first level is reopened, money kept",
         {{"LevelStars0_0_0", 3}, {"money", 700}, {"BridgeLock0_1", 1}},
         {{"money", 700}, {"BridgeLock0_1", 1}}},
    };
    for (const auto& c : cases) {
        PrefStore prefs = store_with(c.before);
        // In the second case a first run is still needed although a level, money and the lock of
        // bridge 1 are stored, so none of these three is the marker.
        ASSERT_TRUE(keys::first_run_needed(prefs)) << c.what;
        keys::write_first_run(prefs);
        // Expected values start from the first-run set and the case's own go on top.
        // LevelStars0_0_0 is not listed in the second case's after values, so its 3 must have
        // become 0.
        Values expected = first_run_set;
        for (const auto& [k, v] : c.after) expected[k] = v;
        // Comparing the whole store also catches a key that was written but not expected.
        EXPECT_EQ(all_values(prefs), expected) << c.what;
        // The write has to leave the marker behind itself; otherwise the next start would run it
        // again and reset the first levels.
        EXPECT_FALSE(keys::first_run_needed(prefs)) << c.what;
    }
    EXPECT_EQ(keys::first_run_prices().size(), 11u);
}

TEST(BridgeKeys, DeveloperSetOpensEveryBridgeAndWinsItsLevelTable) {
    PrefStore prefs = store_with({{"money", 42}, {"LevelStars0_3_5", 4}});
    keys::write_developer_set(prefs);
    int locks = 0;
    int won = 0;
    for (const auto& [k, v] : all_values(prefs)) {
        // rfind with position 0 can match only at the start of the key, which makes this a prefix
        // test.
        if (k.rfind("BridgeLock", 0) == 0) {
            ++locks;
            EXPECT_EQ(v, 1) << k;
        }
        if (k.rfind("LevelStars", 0) == 0 && v == 3) ++won;
    }
    EXPECT_EQ(locks, 11);
    // One term per bridge, by location: five, three and three bridges, 64 levels in total. The
    // fifth term, 9, makes index 8 the last level of bridge 0_4, and the eighth, 10, makes index 9
    // the last of bridge 1_2. Level 0_3_5 holds 4 and lies past that bridge's five, so it is not
    // counted.
    EXPECT_EQ(won, 4 + 4 + 6 + 5 + 9 + 4 + 7 + 10 + 5 + 5 + 5);
    EXPECT_EQ(prefs.get_int("LevelStars0_4_8"), 3);
    EXPECT_EQ(prefs.get_int("LevelStars1_2_9"), 3);
    EXPECT_EQ(prefs.get_int("LevelStars0_3_5"), 4) << "outside its table";
    EXPECT_FALSE(prefs.has_key("LevelStars0_4_9"));
    EXPECT_FALSE(prefs.has_key("BridgeLock1_3"));
    EXPECT_EQ(prefs.get_int("money"), 42);
}

// A win stores 3 and adds 500 even on a replay. The following level changes only from 4 to 0, so a
// won one keeps its 3 and a missing one is not created. Past the last level the next bridge's
// first level is treated the same way, but only if that bridge's lock is exactly 1. The last row
// shows that a next level without a stored key is not offered, even after level 0.
TEST(BridgeKeys, AWinRecordsStarsPayAndOpensWhatFollows) {
    struct Case {
        const char* what;
        int location, bridge, level;
        Values before;
        Values changed;  // keys that differ afterwards
        std::optional<keys::MissionChoice> next;
    } cases[] = {
        {"next level locked", 0, 0, 1,
         {{"LevelStars0_0_1", 0}, {"LevelStars0_0_2", 4}, {"money", 200}},
         {{"LevelStars0_0_1", 3}, {"LevelStars0_0_2", 0}, {"money", 700}},
         keys::MissionChoice{0, 2}},
        {"next level already won", 0, 0, 1,
         {{"LevelStars0_0_1", 0}, {"LevelStars0_0_2", 3}, {"money", 200}},
         {{"LevelStars0_0_1", 3}, {"money", 700}},
         keys::MissionChoice{0, 2}},
        {"replay of a won level pays again", 1, 2, 0,
         {{"LevelStars1_2_0", 3}, {"LevelStars1_2_1", 0}, {"money", 500}},
         {{"money", 1000}},
         keys::MissionChoice{2, 1}},
        {"last level, next bridge open with its first level locked", 0, 1, 3,
         {{"LevelStars0_1_3", 0}, {"BridgeLock0_2", 1}, {"LevelStars0_2_0", 4}, {"money", 0}},
         {{"LevelStars0_1_3", 3}, {"LevelStars0_2_0", 0}, {"money", 500}},
         keys::MissionChoice{2, 0}},
        {"last level, next bridge open, first level open, no money key", 2, 0, 3,
         {{"LevelStars2_0_3", 0}, {"BridgeLock2_1", 1}, {"LevelStars2_1_0", 0}},
         {{"LevelStars2_0_3", 3}, {"money", 500}},
         keys::MissionChoice{1, 0}},
        {"last level, next bridge open, first level won", 0, 0, 3,
         {{"LevelStars0_0_3", 0}, {"BridgeLock0_1", 1}, {"LevelStars0_1_0", 3}},
         {{"LevelStars0_0_3", 3}, {"money", 500}},
         keys::MissionChoice{1, 0}},
        {"last level, next bridge open, first level never listed", 0, 0, 3,
         {{"LevelStars0_0_3", 0}, {"BridgeLock0_1", 1}},
         {{"LevelStars0_0_3", 3}, {"money", 500}},
         keys::MissionChoice{1, 0}},
        {"last level, next bridge lock 0", 0, 0, 3,
         {{"LevelStars0_0_3", 0}, {"BridgeLock0_1", 0}, {"LevelStars0_1_0", 4}},
         {{"LevelStars0_0_3", 3}, {"money", 500}},
         std::nullopt},
        {"last level, next bridge lock missing", 1, 0, 3,
         {{"LevelStars1_0_3", 0}, {"LevelStars1_1_0", 4}, {"money", 10}},
         {{"LevelStars1_0_3", 3}, {"money", 510}},
         std::nullopt},
        {"last level, next bridge lock 2 is not open", 0, 0, 3,
         {{"LevelStars0_0_3", 0}, {"BridgeLock0_1", 2}, {"LevelStars0_1_0", 4}},
         {{"LevelStars0_0_3", 3}, {"money", 500}},
         std::nullopt},
        {"other locations' keys are not touched", 1, 0, 0,
         {{"LevelStars1_0_0", 0}, {"LevelStars0_0_1", 4}, {"LevelStars2_0_1", 4}},
         {{"LevelStars1_0_0", 3}, {"money", 500}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        PrefStore prefs = store_with(c.before);
        keys::record_win(prefs, c.location, c.bridge, c.level);
        Values expected = c.before;
        for (const auto& [k, v] : c.changed) expected[k] = v;
        EXPECT_EQ(all_values(prefs), expected) << c.what;
        // Asked after the win is recorded, so the answer is read from the keys as the win left
        // them, including a level it has just opened.
        const auto next = keys::next_after_win(prefs, c.location, c.bridge, c.level);
        // ASSERT ends the test on a mismatch, so c.next is known to hold a value wherever it is
        // dereferenced below.
        ASSERT_EQ(next.has_value(), c.next.has_value()) << c.what;
        if (next) {
            EXPECT_EQ(next->bridge, c.next->bridge) << c.what;
            EXPECT_EQ(next->level, c.next->level) << c.what;
        }
    }
}

TEST(BridgeKeys, MoneyStopsAtTheLargestValueInsteadOfWrapping) {
    constexpr int top = std::numeric_limits<int>::max();
    EXPECT_EQ(keys::money_plus(1000, 500), 1500);
    // The plain sum would exceed the int range by 400, and signed overflow is undefined in C++, so
    // the limit has to be applied without relying on a wrapped result.
    EXPECT_EQ(keys::money_plus(top - 100, 500), top);
    EXPECT_EQ(keys::money_plus(1500, -1500), 0);
    // The same limit seen through a real win: 1 below the top plus 500 must store the top value.
    PrefStore prefs = store_with({{"money", top - 1}, {"LevelStars0_0_0", 0}});
    keys::record_win(prefs, 0, 0, 0);
    EXPECT_EQ(prefs.get_int("money"), top);
}

}  // namespace
}  // namespace crane
