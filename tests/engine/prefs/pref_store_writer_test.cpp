/*
 * Drives the store's clock and its background writer through fixed sequences and checks how many
 * writes happen, what they contain and when the outcome is heard. tick() adds up frame time and
 * starts an autosave once the interval has passed and something changed; save_now() starts a write
 * without waiting, and its callback runs later, during tick() or wait_for_saves(). Fault hooks
 * count attempts, return an errno value to make a step fail, or hold the write at a gate. Counts
 * and fault flags are shared with the writer, so the tests wait for saves before touching them.
 */
#include "engine/prefs/pref_store.h"

#include "tests/engine/prefs/pref_store_fixture.h"

// Autosave and the background writer.

namespace crane {
inline namespace CRANE_UNIT_ID {

using namespace prefs_test;

// ---------------------------------------------------------------- autosave

using PrefStoreAutosave = PrefStoreTest;

TEST_F(PrefStoreAutosave, SavesEachIntervalOnlyWhenChanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    enum Op { set, tick, save };
    struct Step {
        Op op;
        double seconds;
        int saves;  // save attempts so far
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The fractions are exact in binary, so sums hit 3.0 exactly: 1.0 + 1.75 gives 2.75 and no
    // save, and 0.25 more gives one. The clock also runs while the store is clean, so a change at
    // 2.5 s is saved 0.5 s later. The surplus of a 100 s frame isn't paid back in extra saves. A
    // save_now at 2.0 s restarts the count, so the next autosave needs another 2.0 + 1.0 s.
    const std::vector<Case> cases = {
        {"waits for the interval", {{set, 0, 0}, {tick, 1.0, 0}, {tick, 1.75, 0}, {tick, 0.25, 1}}},
        {"clean store never writes", {{tick, 3.0, 0}, {tick, 10.0, 0}, {tick, 3.0, 0}}},
        {"one save per interval while changing",
         {{set, 0, 0}, {tick, 3.0, 1}, {set, 0, 1}, {tick, 1.0, 1}, {tick, 1.5, 1}, {tick, 0.5, 2}}},
        {"change late in a period is saved at its end", {{tick, 2.5, 0}, {set, 0, 0}, {tick, 0.5, 1}}},
        {"a long frame saves once", {{set, 0, 0}, {tick, 100.0, 1}, {set, 0, 1}, {tick, 0.5, 1}, {tick, 2.5, 2}}},
        {"save_now restarts the clock", {{set, 0, 0}, {tick, 2.0, 0}, {save, 0, 1}, {set, 0, 1}, {tick, 2.0, 1}, {tick, 1.0, 2}}},
        {"bad frame times are ignored", {{set, 0, 0}, {tick, -5.0, 0}, {tick, nan, 0}, {tick, inf, 0}, {tick, 2.75, 0}, {tick, 0.25, 1}}},
    };
    ASSERT_EQ(PrefStore::autosave_interval_seconds, 3.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto store = PrefStore::open(folder.path());
        int saves = 0;
        store.set_save_fault_hook([&saves](SaveStep s) {
            saves += s == SaveStep::create_temp;
            return 0;
        });
        int counter = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const auto& step = c.steps[i];
            if (step.op == set) {
                ++counter;
                // The rising counter makes each set a real change, alternating between k1 and k0;
                // setting an equal value would leave the store clean.
                store.set_int("k" + std::to_string(counter % 2), counter);
            }
            if (step.op == tick) {
                store.tick(step.seconds);
                store.wait_for_saves();
            }
            if (step.op == save) {
                ASSERT_TRUE(store.save_now_and_wait().ok);
            }
            EXPECT_EQ(saves, step.saves);
        }
        if (saves == 0) {
            EXPECT_FALSE(fs::exists(folder.path() / "prefs.dat"));
        } else if (!store.dirty()) {
            EXPECT_EQ(contents(PrefStore::open(folder.path())), contents(store));
        }
    }
}

TEST_F(PrefStoreAutosave, SixtyFramesASecondSavesAboutEveryThreeSeconds) {
    auto store = PrefStore::open(dir_.path());
    int saves = 0;
    store.set_save_fault_hook([&saves](SaveStep s) {
        saves += s == SaveStep::create_temp;
        return 0;
    });
    for (int frame = 0; frame < 60 * 30; ++frame) {
        store.set_int("frame", frame);
        store.tick(1.0 / 60.0);
        // A real frame lasts far longer than a write; unwaited, the loop would outrun the
        // writer and every save would join one.
        store.wait_for_saves();
    }
    // 1800 frames make 30 s, or ten intervals. 1/60 has no exact binary form, so a sum can fall
    // just short of 3.0 and cost one more frame; at 181 frames an interval, only nine saves fit.
    EXPECT_GE(saves, 9);
    EXPECT_LE(saves, 10);
}

TEST_F(PrefStoreAutosave, FailedAutosaveRetriesNextIntervalNotEveryFrame) {
    auto store = PrefStore::open(dir_.path());
    int attempts = 0;
    bool disk_full = true;
    store.set_save_fault_hook([&](SaveStep s) {
        if (s != SaveStep::write_temp) return 0;
        ++attempts;
        return disk_full ? ENOSPC : 0;
    });
    store.set_int("a", 1);
    LogCapture log;
    store.tick(3.0);
    store.wait_for_saves();
    EXPECT_EQ(attempts, 1);
    // These add 1.0 s while the store is still dirty, and no retry comes. The 2.0 s tick further
    // down completes 3.0 s since the failure and brings the second attempt.
    for (int i = 0; i < 4; ++i) store.tick(0.25);
    store.wait_for_saves();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(error_lines(log), 1u);
    disk_full = false;
    store.tick(2.0);
    store.wait_for_saves();
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(PrefStore::open(dir_.path()).get_int("a"), 1);
}

TEST_F(PrefStoreAutosave, SaveAtQuitWritesPendingChanges) {
    {
        auto store = PrefStore::open(dir_.path());
        int saves = 0;
        store.set_save_fault_hook([&saves](SaveStep s) {
            saves += s == SaveStep::create_temp;
            return 0;
        });
        store.save_at_quit();
        EXPECT_EQ(saves, 0) << "nothing changed";
        store.set_int("quit", 5);
        // Half a second is short of the interval, so the one save counted below comes from
        // save_at_quit itself, which has finished by the time it returns.
        store.tick(0.5);
        store.save_at_quit();
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(store.dirty());
    }
    EXPECT_EQ(PrefStore::open(dir_.path()).get_int("quit"), 5);
}

// ---------------------------------------------------------------- the writer thread

using PrefStoreWriter = PrefStoreTest;

TEST_F(PrefStoreWriter, SaveNowReturnsAtOnceAndTheOutcomeComesBackOnTheGameThread) {
    auto store = PrefStore::open(dir_.path());
    WriterGate gate;
    store.set_save_fault_hook(gate.hook());
    store.set_int("a", 1);
    std::vector<std::pair<bool, std::thread::id>> heard;
    store.save_now([&heard](const SaveResult& r) { heard.emplace_back(r.ok, std::this_thread::get_id()); });
    gate.wait_for_arrivals(1);  // the write is under way, and the game thread goes on
    EXPECT_TRUE(store.save_pending());
    EXPECT_FALSE(store.dirty()) << "the snapshot is taken";
    // The gate is still shut, so a tick that waited for the writer would hang here.
    for (int frame = 0; frame < 5; ++frame) store.tick(1.0 / 60.0);
    EXPECT_TRUE(heard.empty()) << "no outcome before the write ends";
    EXPECT_FALSE(fs::exists(main_file()));
    gate.open();
    while (heard.empty()) store.tick(1.0 / 60.0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].first);
    EXPECT_EQ(heard[0].second, std::this_thread::get_id());
    EXPECT_NE(gate.writer_thread(), std::this_thread::get_id());
    EXPECT_FALSE(store.save_pending());
    EXPECT_EQ(PrefStore::open(dir_.path()).get_int("a"), 1);
}

TEST_F(PrefStoreWriter, SavesAskedForDuringAWriteJoinTheNextOne) {
    auto store = PrefStore::open(dir_.path());
    WriterGate gate;
    store.set_save_fault_hook(gate.hook());
    std::vector<std::string> heard;
    auto note = [&heard](std::string who) {
        return [&heard, who](const SaveResult& r) { heard.push_back(who + (r.ok ? " ok" : " failed")); };
    };
    store.set_int("a", 1);
    store.save_now(note("first"));
    gate.wait_for_arrivals(1);
    // The first write is held at the gate with a = 1. These three requests share one later write,
    // which takes the latest value, 4, and each callback gets that write's result, in the order
    // asked.
    for (int v = 2; v <= 4; ++v) {
        store.set_int("a", v);
        store.save_now(note("v" + std::to_string(v)));
    }
    gate.open();
    store.wait_for_saves();
    EXPECT_EQ(gate.arrived(), 2) << "three saves asked for during the first write make one more";
    EXPECT_EQ(heard, (std::vector<std::string>{"first ok", "v2 ok", "v3 ok", "v4 ok"}));
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(PrefStore::open(dir_.path()).get_int("a"), 4);
}

TEST_F(PrefStoreWriter, ChangesMadeDuringAWriteStayToBeSaved) {
    auto store = PrefStore::open(dir_.path());
    WriterGate gate;
    store.set_save_fault_hook(gate.hook());
    store.set_int("a", 1);
    store.save_now();
    gate.wait_for_arrivals(1);
    store.set_int("b", 2);
    gate.open();
    store.wait_for_saves();
    EXPECT_TRUE(store.dirty()) << "b came after the snapshot";
    EXPECT_EQ(contents(PrefStore::open(dir_.path())), (PrefValues{{"a", 1}}));
    store.save_at_quit();
    EXPECT_EQ(contents(PrefStore::open(dir_.path())), (PrefValues{{"a", 1}, {"b", 2}}));
}

// The writer reads the values the store holds without a copy; a change right after
// save_now, whether the writer has read them yet or not, stays out of that write.
TEST_F(PrefStoreWriter, AChangeRightAfterSaveNowStaysOutOfThatWrite) {
    auto store = PrefStore::open(dir_.path());
    // Repeated because the writer may read the values before or after the changes below, and
    // either order must give the same file.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        store.set_int("round", round);
        store.save_now();
        store.set_int("round", -1);
        store.delete_key("gone");
        store.set_int("gone", round);
        store.wait_for_saves();
        EXPECT_TRUE(store.dirty());
        // In round 3 the file holds round = 3, not -1, and gone = 2, set at the end of round 2;
        // the deletion and the new value 3 come too late. Round 0 saves no gone key.
        const PrefValues saved = contents(PrefStore::open(dir_.path()));
        EXPECT_EQ(saved.at("round"), round);
        if (round > 0) {
            EXPECT_EQ(saved.at("gone"), round - 1);
        }
    }
}

TEST_F(PrefStoreWriter, AFailedWriteIsHeardLoggedAndKeepsTheFileAsItWas) {
    auto store = PrefStore::open(dir_.path());
    store.set_int("a", 1);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    ASSERT_TRUE(store.save_now_and_wait().ok);  // and once more, so a last good copy exists
    const std::string good = read_bytes(main_file());
    // Failing at the flush rather than at the start shows that a save broken off partway leaves
    // both the main file and the backup alone.
    store.set_save_fault_hook([](SaveStep s) { return s == SaveStep::flush_temp ? EIO : 0; });
    store.set_int("a", 2);
    LogCapture log;
    std::optional<SaveResult> heard;
    store.save_now([&heard](const SaveResult& r) { heard = r; });
    store.wait_for_saves();
    ASSERT_TRUE(heard);
    EXPECT_FALSE(heard->ok);
    EXPECT_NE(heard->error.find("cannot flush"), std::string::npos) << heard->error;
    EXPECT_EQ(error_lines(log), 1u);
    EXPECT_TRUE(log.contains("prefs: save failed: " + heard->error));
    // Starting the save cleared the flag; the failure sets it again, so the change is not
    // forgotten.
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(read_bytes(main_file()), good);
    EXPECT_EQ(read_bytes(backup_file()), good);
    EXPECT_EQ(store.get_int("a"), 2);
}

TEST_F(PrefStoreWriter, QuittingAndClosingWaitForTheWriteUnderWay) {
    for (bool close_instead : {false, true}) {
        SCOPED_TRACE(close_instead ? "store closed" : "save at quit");
        TempFolder folder;
        WriterGate gate;
        // Declared outside the store's block: the thread must be able to open the gate while the
        // store closes, and must be joined before its object is destroyed, or the program would
        // terminate.
        std::thread opener;
        {
            auto store = PrefStore::open(folder.path());
            store.set_save_fault_hook(gate.hook());
            store.set_int("quit", 7);
            store.save_now();
            gate.wait_for_arrivals(1);
            // The test thread is about to block on the held write, so another thread must open the
            // gate. The delay makes it likely that the wait has begun by then.
            opener = std::thread([&gate] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                gate.open();
            });
            // With close_instead nothing more is called, so the store's destructor alone must see
            // the write through.
            if (!close_instead) {
                store.save_at_quit();
                EXPECT_FALSE(store.save_pending());
                EXPECT_FALSE(store.dirty());
            }
        }
        opener.join();
        EXPECT_EQ(PrefStore::open(folder.path()).get_int("quit"), 7);
    }
}

// ---------------------------------------------------------------- how often failures are logged

TEST_F(PrefStoreAutosave, ReadOnlyFolderLogsItsFailureOncePerMinute) {
    auto store = PrefStore::open(dir_.path());
    int attempts = 0;
    bool read_only = true;
    store.set_save_fault_hook([&](SaveStep s) {
        if (s != SaveStep::create_temp) return 0;
        ++attempts;
        return read_only ? EROFS : 0;
    });
    LogCapture log;
    // One change is enough for the whole loop, since each failed save leaves the store dirty for
    // the next interval.
    store.set_int("a", 1);
    // 150 s at 60 frames a second, letting each autosave finish before the next frame.
    for (int frame = 0; frame < 150 * 60; ++frame) {
        store.tick(1.0 / 60);
        if (store.save_pending()) store.wait_for_saves();
    }
    // 150 s holds 50 intervals; rounding in the sum of 1/60 steps may push the last one out, hence
    // 49. Reports are a minute apart, so the one after 123 s would fall at 183 s, past the end.
    EXPECT_GE(attempts, 49);
    EXPECT_EQ(error_lines(log), 3u) << "at 3 s, 63 s and 123 s";
    EXPECT_TRUE(log.contains(LogLevel::error, "more failed saves since the last report"));

    // A success ends the run of failures: the next one is news again.
    read_only = false;
    store.set_int("a", 2);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    read_only = true;
    store.set_int("a", 3);
    EXPECT_FALSE(store.save_now_and_wait().ok);
    // No tick separates this failure from the loop, so the fourth line comes from the success in
    // between, not from a minute having passed.
    EXPECT_EQ(error_lines(log), 4u);
}

}  // namespace
}  // namespace crane
