// The yard's progress record in the preference store: the first run, load and save,
// a store from an older game with fewer locations, and a damaged location count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/core/log.h"
#include "tests/harness/temp_folder.h"
#include "yard/player_data.h"

namespace crane {
// Exercises the round trip between PrefStore keys and a PlayerData record: InitPlayerData fills in
// what a store lacks, LoadPlayerData builds a record from the keys, and SavePlayerData writes one
// back and reports through a callback. Tests often plant or delete keys between these calls to
// imitate an older or broken store, then check both the returned record and the stored keys.
// Stores live in memory except in the failed-save test, which needs a real folder to compare disk
// with memory.
inline namespace CRANE_UNIT_ID {

namespace fs = std::filesystem;

// Level counts for locations 0 to 2. Tests that start with one or two locations use only the
// leading entries.
constexpr int menu_counts[] = {5, 6, 4};

std::vector<std::string> keys_of(const PrefStore& p) { return p.keys(); }

// The save's outcome, waited for as a frame would hear it.
SaveResult save_and_wait(PrefStore& prefs, const PlayerData& r) {
    SaveResult out;
    SavePlayerData(prefs, r, [&](const SaveResult& saved) { out = saved; });
    // The callback writes into the local out, so it has to run before this function returns;
    // without the wait the result could be read too early and the write could land in a dead
    // variable.
    prefs.wait_for_saves();
    return out;
}

TEST(PlayerDataKeys, PlainDecimalIndicesAfterTheirPrefixes) {
    EXPECT_EQ(yard_keys::level_current(0), "LevelCurrent0");
    EXPECT_EQ(yard_keys::level_ended(12), "LevelEnded12");
    EXPECT_EQ(yard_keys::level_count(3), "LevelCount3");
    // The underscore keeps the index pairs apart: without it (1, 12) and (11, 2) would both end in
    // 112.
    EXPECT_EQ(yard_keys::stars(2, 5), "lvl2_5");
}

TEST(PlayerDataFirstRun, AFreshStoreGetsTheCountsAndNoFinishedLevels) {
    PrefStore prefs = PrefStore::in_memory();
    const PlayerData r = InitPlayerData(prefs, 3, menu_counts);
    // No LevelCurrent key is written on a first run. The zeros expected in LevelsCurrent below are
    // the load's default for a missing key, while LevelEnded needs its -1 stored because its
    // default is 0 as well.
    EXPECT_EQ(keys_of(prefs), (std::vector<std::string>{"LevelCount0", "LevelCount1", "LevelCount2", "LevelEnded0",
                                                         "LevelEnded1", "LevelEnded2", "LocationsCount"}));
    EXPECT_EQ(prefs.get_int("LocationsCount"), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prefs.get_int(yard_keys::level_ended(i)), -1);
        EXPECT_EQ(prefs.get_int(yard_keys::level_count(i)), menu_counts[i]);
    }
    EXPECT_FALSE(prefs.dirty()) << "saved at once";
    EXPECT_EQ(r.LocationsCount, 3);
    EXPECT_EQ(r.LevelsCurrent.values(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(r.LevelsEnded.values(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(r.LevelsCount.values(), (std::vector<int>{5, 6, 4}));
    EXPECT_EQ(r.Score, 0);
    EXPECT_EQ(r.Location, 0);
    EXPECT_EQ(r.Country, 0);
}

TEST(PlayerDataFirstRun, ASecondStartRewritesNothing) {
    PrefStore prefs = PrefStore::in_memory();
    InitPlayerData(prefs, 3, menu_counts);
    // The planted 2 and 9 differ from the first run's -1 and 5, and from the 1s passed next, so
    // any rewrite would show.
    prefs.set_int("LevelEnded1", 2);
    prefs.set_int("LevelCount0", 9);
    const int other_counts[] = {1, 1, 1};
    const PlayerData r = InitPlayerData(prefs, 3, other_counts);
    EXPECT_EQ(prefs.get_int("LevelEnded1"), 2);
    EXPECT_EQ(r.LevelsEnded[1], 2);
    EXPECT_EQ(r.LevelsCount[0], 9) << "the counts come from the scene on the first run only";
}

// A store that lost its location count but kept the rest: the progress stays, the
// level counts are the scene's, not the stale ones left in the store.
TEST(PlayerDataFirstRun, AStoreThatLostItsLocationCountKeepsProgressAndTakesTheScenesLevelCounts) {
    PrefStore prefs = PrefStore::in_memory();
    InitPlayerData(prefs, 3, menu_counts);
    prefs.set_int("LevelEnded0", 3);
    prefs.set_int("LevelCount0", 40);
    prefs.set_int("LevelCount2", 1);
    prefs.delete_key("LevelEnded1");
    prefs.delete_key("LocationsCount");
    // With LocationsCount gone this takes the first-run path again. LevelEnded is filled in only
    // where missing, so location 0 keeps 3 and location 1 gets -1, but each LevelCount is
    // overwritten: the stale 40 and 1 become 5 and 4.
    const PlayerData r = InitPlayerData(prefs, 3, menu_counts);
    EXPECT_EQ(prefs.get_int("LocationsCount"), 3);
    EXPECT_EQ(r.LevelsEnded.values(), (std::vector<int>{3, -1, -1}));
    EXPECT_EQ(r.LevelsCount.values(), (std::vector<int>{5, 6, 4}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(prefs.get_int("LevelCount" + std::to_string(i)), menu_counts[i]) << i;
}

TEST(PlayerDataFirstRun, AStoreWithFewerLocationsGainsTheNewOnesAndKeepsItsProgress) {
    PrefStore prefs = PrefStore::in_memory();
    const int two[] = {5, 6};
    InitPlayerData(prefs, 2, two);
    prefs.set_int("LevelEnded0", 4);
    prefs.set_int("LevelCurrent0", 5);
    prefs.set_int("Location", 1);
    // Differs from the 6 passed for this location, to show that growing from two locations to
    // three writes counts for the new index only. A store that lost its LocationsCount has them
    // all replaced instead.
    prefs.set_int("LevelCount1", 7);
    // Saving here clears the dirty flag, so a clean flag after the next start means that the start
    // saved its own additions.
    ASSERT_TRUE(prefs.save_now_and_wait().ok);
    LogCapture log;
    const PlayerData r = InitPlayerData(prefs, 3, menu_counts);
    EXPECT_EQ(prefs.get_int("LocationsCount"), 3);
    EXPECT_EQ(prefs.get_int("LevelEnded2"), -1);
    EXPECT_EQ(prefs.get_int("LevelCount2"), 4);
    EXPECT_FALSE(prefs.has_key("LevelCurrent2"));
    EXPECT_EQ(prefs.get_int("LevelEnded0"), 4);
    EXPECT_EQ(prefs.get_int("LevelCurrent0"), 5);
    EXPECT_EQ(prefs.get_int("LevelCount1"), 7);
    EXPECT_FALSE(prefs.dirty());
    EXPECT_EQ(r.LocationsCount, 3);
    EXPECT_EQ(r.Location, 1);
    EXPECT_EQ(r.LevelsEnded.values(), (std::vector<int>{4, -1, -1}));
    EXPECT_EQ(r.LevelsCount.values(), (std::vector<int>{5, 7, 4}));
    // A menu with fewer locations than the store shrinks nothing.
    InitPlayerData(prefs, 1, menu_counts);
    EXPECT_EQ(prefs.get_int("LocationsCount"), 3);
}

TEST(PlayerDataFirstRun, ADamagedLocationCountReadsAsMissingAndTheFirstRunKeepsTheOtherKeys) {
    // The values just outside the accepted range of 0 to 1000, and both ends of a 32-bit int. The
    // lowest is written as a subtraction because 2147483648 does not fit an int, and a wider
    // element would stop the list from deducing a single type.
    for (const int damaged : {-1, -2147483647 - 1, 1001, 2147483647}) {
        PrefStore prefs = PrefStore::in_memory();
        prefs.set_int("LocationsCount", damaged);
        prefs.set_int("LevelEnded0", 3);
        prefs.set_int("LevelCurrent0", 4);
        prefs.set_int("Score", 77);
        prefs.set_int("lvl0_2", 3);
        LogCapture log;
        // Loading alone turns the bad count into 0 with empty arrays, so a value like 2147483647
        // never sizes one. Replacing the stored count is left to InitPlayerData below.
        const PlayerData loaded = LoadPlayerData(prefs);
        EXPECT_EQ(loaded.LocationsCount, 0) << damaged;
        EXPECT_EQ(loaded.LevelsEnded.size(), 0) << damaged;
        EXPECT_TRUE(log.contains(LogLevel::warning, "LocationsCount")) << damaged;
        const PlayerData r = InitPlayerData(prefs, 3, menu_counts);
        EXPECT_EQ(prefs.get_int("LocationsCount"), 3) << damaged;
        EXPECT_EQ(prefs.get_int("LevelEnded0"), 3) << damaged;
        EXPECT_EQ(prefs.get_int("LevelEnded1"), -1) << damaged;
        EXPECT_EQ(prefs.get_int("Score"), 77) << damaged;
        EXPECT_EQ(prefs.get_int("lvl0_2"), 3) << damaged;
        EXPECT_EQ(r.LevelsCurrent[0], 4) << damaged;
    }
    // The edges are counts.
    for (const int fine : {0, 1000}) {
        PrefStore prefs = PrefStore::in_memory();
        prefs.set_int("LocationsCount", fine);
        LogCapture log;
        EXPECT_EQ(LoadPlayerData(prefs).LocationsCount, fine);
        EXPECT_FALSE(log.contains(LogLevel::warning, "LocationsCount"));
    }
}

TEST(PlayerDataLoad, MissingKeysReadAsTheirDefaults) {
    PrefStore prefs = PrefStore::in_memory();
    const PlayerData empty = LoadPlayerData(prefs);
    EXPECT_EQ(empty.LocationsCount, 0);
    EXPECT_EQ(empty.LevelsCurrent.size(), 0);
    EXPECT_EQ(empty.LevelsEnded.size(), 0);
    EXPECT_EQ(empty.LevelsCount.size(), 0);

    InitPlayerData(prefs, 3, menu_counts);
    prefs.delete_key("LevelEnded1");  // level 1 of that location then counts as reachable
    prefs.set_int("Score", 12);
    const PlayerData r = LoadPlayerData(prefs);
    // A plain load reads the deleted key as 0 and not as the -1 a first run stores, so a missing
    // LevelEnded and an untouched location are different states.
    EXPECT_EQ(r.LevelsEnded.values(), (std::vector<int>{-1, 0, -1}));
    EXPECT_EQ(r.Score, 12);
}

TEST(PlayerDataSave, LoadSaveLoadIsStableAndWritesTheWholeRecord) {
    PrefStore prefs = PrefStore::in_memory();
    InitPlayerData(prefs, 3, menu_counts);
    prefs.set_int("LevelCurrent1", 3);
    prefs.set_int("LevelEnded1", 2);
    prefs.set_int("Score", 40);
    prefs.set_int("Location", 1);
    const PlayerData first = LoadPlayerData(prefs);
    // This copy shares its arrays with first. Only a plain field is changed, so first still holds
    // the expected values for the comparisons below.
    PlayerData changed = first;
    changed.Country = 5;  // never stored
    ASSERT_TRUE(save_and_wait(prefs, changed).ok);
    const PlayerData second = LoadPlayerData(prefs);
    EXPECT_EQ(second.LevelsCurrent.values(), first.LevelsCurrent.values());
    EXPECT_EQ(second.LevelsEnded.values(), first.LevelsEnded.values());
    EXPECT_EQ(second.LevelsCount.values(), (std::vector<int>{5, 6, 4}));
    EXPECT_EQ(second.Score, 40);
    EXPECT_EQ(second.Location, 1);
    EXPECT_EQ(second.Country, 0);
    EXPECT_FALSE(prefs.has_key("Country"));
    // Every per-location key now exists, "LevelCurrent" i included.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(prefs.has_key(yard_keys::level_current(i)));
    EXPECT_FALSE(prefs.dirty());
}

TEST(PlayerDataRecord, CopiesShareTheirArraysAndALoadMakesFreshOnes) {
    PrefStore prefs = PrefStore::in_memory();
    InitPlayerData(prefs, 2, menu_counts);
    PlayerData a = LoadPlayerData(prefs);
    PlayerData b = a;
    // The arrays are shared, so this write shows through a, while Score is a plain value and stays
    // separate. Code that needs an independent snapshot has to load again.
    b.LevelsCurrent[1] = 4;
    b.Score = 9;
    EXPECT_EQ(a.LevelsCurrent[1], 4);
    EXPECT_EQ(a.Score, 0);
    EXPECT_TRUE(a.LevelsEnded.shares_with(b.LevelsEnded));
    EXPECT_FALSE(LoadPlayerData(prefs).LevelsEnded.shares_with(a.LevelsEnded));
    // Outside the arrays: a fallback to read, nothing written.
    EXPECT_EQ(a.LevelsCurrent.get(2, -7), -7);
    EXPECT_FALSE(a.LevelsCurrent.set(2, 1));
    EXPECT_FALSE(a.LevelsCurrent.set(-1, 1));
    EXPECT_EQ(a.LevelsCurrent.size(), 2);
}

TEST(PlayerDataSave, ARecordWhoseCountOutrunsItsArraysSavesWhatTheyHold) {
    PrefStore prefs = PrefStore::in_memory();
    PlayerData r;
    // The count claims three locations but the arrays hold two. The save logs an error, stores 2
    // as the count and still succeeds, so the stored count matches the per-location keys written.
    r.LocationsCount = 3;
    r.LevelsCurrent = LocationInts(2);
    r.LevelsEnded = LocationInts(2);
    r.LevelsCount = LocationInts(2);
    LogCapture log;
    EXPECT_TRUE(save_and_wait(prefs, r).ok);
    EXPECT_TRUE(log.contains(LogLevel::error, "holds arrays for 2"));
    EXPECT_EQ(prefs.get_int("LocationsCount"), 2);
    EXPECT_FALSE(prefs.has_key("LevelCurrent2"));
}

TEST(PlayerDataSave, AFailedSaveIsReportedAndTheValuesWaitInMemory) {
    const test::TempFolder scratch("yard-prefs");
    const fs::path folder = scratch / "prefs";
    {
        // This store lives only inside the block, so the check after it opens the folder afresh
        // and reads what reached the disk.
        PrefStore prefs = PrefStore::open(folder);
        InitPlayerData(prefs, 2, menu_counts);
        // Lets the first record reach the disk before the fault is installed, so that the fault
        // hits only the later save.
        prefs.wait_for_saves();
        PlayerData r = LoadPlayerData(prefs);
        r.LevelsCurrent[0] = 1;
        // Fails the temporary file's write as a full disk would; returning 0 lets the other steps
        // proceed. The failure comes before the real file is replaced, which is why the old record
        // survives.
        prefs.set_save_fault_hook([](SaveStep s) { return s == SaveStep::write_temp ? ENOSPC : 0; });
        LogCapture log;
        const SaveResult saved = save_and_wait(prefs, r);
        EXPECT_FALSE(saved.ok);
        EXPECT_FALSE(saved.error.empty());
        EXPECT_TRUE(log.contains(LogLevel::error, "Progress not saved"));
        // Still dirty, so the changed value remains due for saving; memory holds 1 while the file
        // holds 0.
        EXPECT_TRUE(prefs.dirty());
        EXPECT_EQ(prefs.get_int("LevelCurrent0"), 1);
        EXPECT_EQ(LoadPlayerData(PrefStore::open(folder)).LevelsCurrent[0], 0) << "the file still holds the old record";
        prefs.set_save_fault_hook(nullptr);
        // With the fault removed, saving the same record again is enough to recover.
        EXPECT_TRUE(save_and_wait(prefs, r).ok);
    }
    EXPECT_EQ(LoadPlayerData(PrefStore::open(folder)).LevelsCurrent[0], 1);
}

}  // namespace
}  // namespace crane
