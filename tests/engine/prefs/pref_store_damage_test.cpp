/*
 * Checks what a preference store finds on disk after a killed process or a damaged file. The crash
 * tests fork a child that saves into the fixture's folder, end it with SIGKILL, and let the parent
 * reopen the folder and judge what is left. The damage tests save sound files through a store,
 * spoil or remove them directly, then look at the values, the log lines and the file names after a
 * new open or save. The tests named PrefStoreFile skip the folder and hand text straight to the
 * decoder and encoder.
 */
#include "engine/prefs/pref_store.h"

#include "tests/harness/test_seed.h"
#include "tests/engine/prefs/pref_store_fixture.h"

// Crashes mid-write and damaged files.

namespace crane {
inline namespace CRANE_UNIT_ID {

using namespace prefs_test;

// ---------------------------------------------------------------- crash safety

using PrefStoreCrash = PrefStoreTest;

// The space puts keys that are not single words into the saved files: 7 gives "key 7".
std::string gen_key(int i) { return "key " + std::to_string(i); }

// Retries when a signal interrupts the wait. On another failure the status stays 0, which reads as
// a normal exit, so the callers' SIGKILL assertion fails instead of passing by accident.
int wait_child(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST_F(PrefStoreCrash, KilledRightAfterSaveLosesNothing) {
    PrefValues expected;
    // Gives 300 distinct values of both signs: i = 0 gives -1000000, i = 126 gives -2206, i = 127
    // gives 5713 and i = 299 gives 1367781.
    for (int i = 0; i < 300; ++i) expected[gen_key(i)] = i * 7919 - 1000000;
    // The child gets its own copy of expected and of the folder path. It must leave through _exit
    // or the kill: returning from the test body would run the fixture's teardown a second time, in
    // the wrong process.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::set_console(false);
        auto store = PrefStore::open(dir_.path());
        for (const auto& [k, v] : expected) store.set_int(k, v);
        // As the game does it: the frame goes on until the outcome comes back.
        std::optional<SaveResult> outcome;
        // The callback writes to a local through a reference, so outcome has to live until the
        // save has reported; the loop below sees to that.
        store.save_now([&outcome](const SaveResult& r) { outcome = r; });
        while (!outcome) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            store.tick(1.0 / 60.0);
        }
        // Exit code 3 means the save failed, and 4 that the process outlived its own kill. Both
        // are normal exits, so the parent's signal check fails and prints the raw status, 768 for
        // code 3 on Linux.
        if (!outcome->ok) ::_exit(3);
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    const int status = wait_child(pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    LogCapture log;
    auto store = PrefStore::open(dir_.path());
    // Comparing the whole map catches extra keys as well as lost or changed ones.
    EXPECT_EQ(contents(store), expected);
    // A store that had fallen back to the backup would be dirty, so a clean one shows that the
    // main file itself was whole.
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(error_lines(log), 0u);
}

// A child saves generation after generation (every key set to the generation number)
// and is killed at random moments; every round must leave exactly one whole generation.
TEST_F(PrefStoreCrash, KilledDuringSavesLeavesOneWholeGeneration) {
    constexpr int key_count = 200;
    constexpr int rounds = 200;
    // The seed fixes the coin and the delays, and the trace shows it with a failure. How far the
    // child gets in that time still depends on the scheduler, so the same seed need not repeat a
    // run exactly.
    const test::TestSeed seed = test::test_seed("CRANE_KILL_SEED", 20270101);
    SCOPED_TRACE(seed.trace);
    std::mt19937 rng(seed.value);
    // The delay runs from 0 to 8 milliseconds, so a kill can come at once or after some saves.
    std::uniform_int_distribution<int> delay_us(0, 8000), coin(0, 1);

    {
        // Generation 0 gives each round a full file to find, even if the first child dies before
        // its first save is in place. The block closes this store before the fork; left open, it
        // would hold the folder and the child's saves would be refused.
        auto store = PrefStore::open(dir_.path());
        for (int i = 0; i < key_count; ++i) store.set_int(gen_key(i), 0);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }

    int last_generation = 0;
    int advanced_rounds = 0;
    int interrupted_saves = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The child sends "r" when its store is open and it is about to save, and "s" once its
        // first save has come back.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::set_console(false);
            ::close(ready[0]);
            auto store = PrefStore::open(dir_.path());
            // Numbering goes on from what the last round left on disk: with 17 in the file, the
            // first save of this child writes 18. This lets the parent check that generations do
            // not go backwards across rounds.
            std::int32_t generation = store.get_int(gen_key(0));
            // The clock starts once the child is saving, so kills land in saves, not in fork.
            if (::write(ready[1], "r", 1) != 1) ::_exit(5);
            // The loop has no normal end. The child leaves it by _exit when a save or a pipe write
            // fails, or by the parent's kill.
            for (bool first = true;; first = false) {
                ++generation;
                // All keys change before the save starts, so two different numbers in one file can
                // only come from a mixed or torn save.
                for (int i = 0; i < key_count; ++i) store.set_int(gen_key(i), generation);
                if (!store.save_now_and_wait().ok) ::_exit(3);
                if (first && ::write(ready[1], "s", 1) != 1) ::_exit(5);
            }
        }
        ::close(ready[1]);
        // Half the rounds start the clock after a save came back, so a slow machine
        // still kills among saves rather than while the child opens the store.
        const bool after_a_save = coin(rng) == 1;
        // Both draws happen in separate statements and before the parent waits, so the sequence
        // for a seed does not depend on what the child does.
        const int delay = delay_us(rng);
        char byte = 0;
        // Waits for one byte or two, retrying after a signal. A read of 0 means the child is gone;
        // it can be seen only because the parent has closed its own write end, without which this
        // read would block for good.
        for (int wanted = after_a_save ? 2 : 1; wanted > 0;) {
            const ssize_t n = ::read(ready[0], &byte, 1);
            if (n == 1) --wanted;
            else if (n == 0 || errno != EINTR) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        // The child must be fully gone before the folder is looked at: until then it could still
        // change files, and it would still hold the folder. If it had already exited by itself,
        // the kill changes nothing and the status shows its exit code.
        const int status = wait_child(pid);
        ::close(ready[0]);  // only after the kill: the child may still write to it
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        // Has to be counted before the store is opened, because opening removes leftover temporary
        // files. A name that is still there means the kill landed inside a save.
        interrupted_saves += !names_containing(dir_.path(), ".tmp").empty();

        LogCapture log;
        // This store lives to the end of the round, so the folder is free again when the next
        // child opens it.
        auto store = PrefStore::open(dir_.path());
        // The message calls front() only when the assertion fails, and then at least one line was
        // logged. On success the list may be empty.
        ASSERT_EQ(error_lines(log), 0u) << log.lines().front().text;
        ASSERT_EQ(store.size(), static_cast<std::size_t>(key_count));
        // Generations start at 0, so the default of -1 cannot be mistaken for a saved value if a
        // key is missing.
        const std::int32_t generation = store.get_int(gen_key(0), -1);
        for (int i = 0; i < key_count; ++i) ASSERT_EQ(store.get_int(gen_key(i), -1), generation) << gen_key(i);
        // Equal is allowed: a child killed before its first new file is in place leaves the old
        // one. With 12 on disk, 12 or more is right and 11 is a lost save.
        ASSERT_GE(generation, last_generation) << "a save went backwards";
        advanced_rounds += generation > last_generation;
        last_generation = generation;
        ASSERT_TRUE(names_containing(dir_.path(), "corrupt").empty());

        // The last good copy must be whole as well, and never newer than the main file.
        if (fs::exists(backup_file())) {
            // The backup is opened as the main file of a folder of its own. There it has nothing
            // to fall back to, so damage in it cannot be hidden, and the folder under test is not
            // touched.
            TempFolder probe;
            fs::copy_file(backup_file(), probe.path() / "prefs.dat");
            LogCapture probe_log;
            auto backup = PrefStore::open(probe.path());
            ASSERT_EQ(error_lines(probe_log), 0u);
            ASSERT_EQ(backup.size(), static_cast<std::size_t>(key_count));
            const std::int32_t backup_generation = backup.get_int(gen_key(0), -1);
            for (int i = 0; i < key_count; ++i) ASSERT_EQ(backup.get_int(gen_key(i), -1), backup_generation);
            // Equal is possible too: a kill after the backup was taken but before the new file
            // replaced the main one leaves the same generation in both.
            ASSERT_LE(backup_generation, generation);
        }
    }
    // Guards against a child that never got to save: the kills must land mid-work.
    EXPECT_GT(advanced_rounds, rounds / 10);
    // With 200 rounds the limit is 20, so at least 21 kills must have left a temporary file
    // behind. Fewer would mean that the test hardly reaches the moments it is about.
    EXPECT_GT(interrupted_saves, rounds / 10);
}

// ---------------------------------------------------------------- damaged files

struct Damage {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the list.
    const char* name;
    // Takes the bytes of a sound main file and returns what to put in its place.
    std::function<std::string(const std::string&)> apply;
};

// The list is built on the first call, so it is ready whether the suite instantiation or a test
// asks first. Tests refer to entries by index but are named after the entry, so reordering the
// list does not rename them.
const std::vector<Damage>& damages() {
    static const std::vector<Damage> list = {
        {"TruncatedHalf", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        {"TruncatedLastByte", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
        {"ChecksumLineMissing", [](const std::string& s) { return s.substr(0, s.rfind("crc32")); }},
        {"FlippedBitInValue",
         [](const std::string& s) {
             std::string t = s;
             // The first entry in the file is "crane=2", and the flip turns '2' (0x32) into '3'
             // (0x33). The line still parses, so the checksum alone can give this damage away.
             t[t.find("=") + 1] ^= 0x01;
             return t;
         }},
        {"FlippedBitInKey",
         [](const std::string& s) {
             std::string t = s;
             // Turns 'v' (0x76) into 'V' (0x56). "music Volume" is a legal key and still sorts
             // last, so again nothing but the checksum can notice.
             t[t.find("volume")] ^= 0x20;
             return t;
         }},
        {"FlippedByteInChecksum",
         [](const std::string& s) {
             std::string t = s;
             // The last byte is the newline, so size - 2 is the last digit of the checksum. The
             // new character is a hex digit as well: the line keeps its form and just its value is
             // wrong.
             char& c = t[t.size() - 2];
             c = c == '0' ? '1' : '0';
             return t;
         }},
        {"Garbage", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR junk", 20); }},
        {"Empty", [](const std::string&) { return std::string(); }},
        {"WrongHeader",
         [](const std::string& s) {
             std::string t = s;
             // Replaces the text before the first newline; the entries and the checksum line below
             // stay as they were.
             t.replace(0, t.find('\n'), "crane-settings 1");
             return t;
         }},
        {"NewerVersion",
         [](const std::string& s) {
             std::string t = s;
             // A file with a higher version number gets the same treatment as a broken one: set
             // aside, not overwritten in place.
             t.replace(0, t.find('\n'), "crane-prefs 2");
             return t;
         }},
        {"ExtraLineAfterChecksum", [](const std::string& s) { return s + "tail=1\n"; }},
        {"ZeroFilled", [](const std::string& s) { return std::string(s.size(), '\0'); }},
    };
    return list;
}

// The parameter is an index into damages() and whether a backup exists. The 12 entries with both
// choices make 24 tests.
class PrefStoreDamaged : public PrefStoreTest, public ::testing::WithParamInterface<std::tuple<std::size_t, bool>> {};

TEST_P(PrefStoreDamaged, SetAsideAndFallBack) {
    const auto& damage = damages()[std::get<0>(GetParam())];
    const bool with_backup = std::get<1>(GetParam());
    // The two sets differ in their values and in the "crane" key, so the contents tell which file
    // the store was read from.
    const PrefValues older = {{"music volume", 40}, {"level", 3}};
    const PrefValues newer = {{"music volume", 80}, {"level", 4}, {"crane", 2}};
    {
        auto store = PrefStore::open(dir_.path());
        // The second save turns the first one into the backup. Without this block there is just
        // one save and so no backup, which the check after the scope confirms.
        if (with_backup) {
            for (const auto& [k, v] : older) store.set_int(k, v);
            ASSERT_TRUE(store.save_now_and_wait().ok);
            store.delete_all();
        }
        for (const auto& [k, v] : newer) store.set_int(k, v);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    ASSERT_EQ(fs::exists(backup_file()), with_backup);
    const std::string damaged = damage.apply(read_bytes(main_file()));
    write_bytes(main_file(), damaged);

    LogCapture log;
    auto store = PrefStore::open(dir_.path());

    // This text does not match a set-aside backup, whose name starts with
    // "prefs.dat.bak.corrupt-". It is an assertion because aside[0] is used right below.
    const auto aside = names_containing(dir_.path(), "prefs.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_bytes(dir_.path() / aside[0]), damaged) << "the damaged file must be kept as it was";
    EXPECT_TRUE(log.contains(LogLevel::error, main_file().string() + " is damaged"));
    EXPECT_TRUE(log.contains(LogLevel::error, aside[0]));
    // One line has to carry both the damaged path and the name it was kept under, since both were
    // just found at error level.
    EXPECT_EQ(error_lines(log), 1u);
    if (with_backup) {
        EXPECT_EQ(contents(store), older);
        EXPECT_TRUE(log.contains(LogLevel::warning, "last good copy " + backup_file().string()));
        EXPECT_TRUE(store.dirty()) << "the main file should be written again";
    } else {
        EXPECT_EQ(store.size(), 0u);
    }

    // The game goes on.
    store.set_int("after", 9);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    PrefValues expected = with_backup ? older : PrefValues{};
    expected["after"] = 9;
    log.clear();
    // The first store is still open and holds the folder, so this one cannot save, but it can
    // still read what is on disk.
    EXPECT_EQ(contents(PrefStore::open(dir_.path())), expected);
    EXPECT_EQ(error_lines(log), 0u);
}

INSTANTIATE_TEST_SUITE_P(PrefStore, PrefStoreDamaged,
                         ::testing::Combine(::testing::Range<std::size_t>(0, damages().size()), ::testing::Bool()),
                         [](const auto& test) {
                             // Builds names such as "TruncatedHalfWithBackup" and
                             // "TruncatedHalfNoBackup", so a failure names its case and not an
                             // index.
                             return std::string(damages()[std::get<0>(test.param)].name) +
                                    (std::get<1>(test.param) ? "WithBackup" : "NoBackup");
                         });

using PrefStoreRecovery = PrefStoreTest;

TEST_F(PrefStoreRecovery, SetAsideNeverOverwritesAnEarlierOne) {
    // Names a set-aside copy would pick this second and the next are already taken.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::vector<std::string> expected;
    for (const auto second : {now, now + 1}) {
        const std::string name = "prefs.dat.corrupt-" + std::to_string(second);
        write_bytes(dir_.path() / name, "earlier " + name);
        expected.push_back("earlier " + name);
    }
    // Opens that fall into the same second also compete with each other for a name, not just with
    // the two files made above.
    for (int i = 0; i < 3; ++i) {
        expected.push_back("garbage " + std::to_string(i));
        write_bytes(main_file(), expected.back());
        (void)PrefStore::open(dir_.path());
        // The damaged file must be moved, not copied; there is no backup and nothing is saved, so
        // no main file may be left.
        EXPECT_FALSE(fs::exists(main_file()));
    }
    // The names chosen for the later copies are not fixed, so the test compares sorted contents.
    // Five must be there, two earlier and three new; an overwritten one would be missing from the
    // list.
    std::vector<std::string> kept;
    for (const auto& name : names_containing(dir_.path(), ".corrupt-")) kept.push_back(read_bytes(dir_.path() / name));
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

TEST_F(PrefStoreRecovery, BothFilesDamagedStartsEmpty) {
    {
        auto store = PrefStore::open(dir_.path());
        store.set_int("a", 1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        store.set_int("a", 2);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    write_bytes(main_file(), "junk");
    // Header, count and entry are all sound but the checksum line is missing, which is why the log
    // has to call it truncated.
    write_bytes(backup_file(), "crane-prefs 1\nkeys 1\na=1\n");
    LogCapture log;
    auto store = PrefStore::open(dir_.path());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(names_containing(dir_.path(), "prefs.dat.corrupt-").size(), 1u);
    EXPECT_EQ(names_containing(dir_.path(), "prefs.dat.bak.corrupt-").size(), 1u);
    EXPECT_TRUE(log.contains(LogLevel::error, backup_file().string() + " is damaged (truncated"));
    EXPECT_TRUE(log.contains("starting empty"));
}

TEST_F(PrefStoreRecovery, MissingMainFileUsesTheBackup) {
    {
        auto store = PrefStore::open(dir_.path());
        store.set_int("a", 1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        store.set_int("a", 2);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    fs::remove(main_file());
    LogCapture log;
    auto store = PrefStore::open(dir_.path());
    // The backup holds the save before the last, so the value goes back from 2 to 1. A missing
    // file is not damage, hence info and no error line.
    EXPECT_EQ(store.get_int("a"), 1);
    EXPECT_TRUE(log.contains(LogLevel::info, "last good copy"));
    EXPECT_EQ(error_lines(log), 0u);
}

TEST_F(PrefStoreRecovery, LeftoverTemporaryFilesAreIgnoredAndRemoved) {
    {
        auto store = PrefStore::open(dir_.path());
        store.set_int("a", 1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    // Looks like a save that stopped in the middle of writing an entry.
    write_bytes(dir_.path() / "prefs.dat.tmp", "crane-prefs 1\nkeys 1\na=");
    // A second name for the main file's own data. The cleanup may remove this name but must leave
    // the main file readable, which the value check below shows.
    fs::create_hard_link(main_file(), dir_.path() / "prefs.dat.bak.tmp");
    LogCapture log;
    auto store = PrefStore::open(dir_.path());
    EXPECT_EQ(store.get_int("a"), 1);
    EXPECT_EQ(error_lines(log), 0u);
    EXPECT_TRUE(names_containing(dir_.path(), ".tmp").empty());
    EXPECT_TRUE(names_containing(dir_.path(), "corrupt").empty());
}

TEST_F(PrefStoreRecovery, BackupHoldsThePreviousSave) {
    auto store = PrefStore::open(dir_.path());
    store.set_int("a", 1);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    EXPECT_FALSE(fs::exists(backup_file())) << "nothing to keep before the first save";
    const std::string first = read_bytes(main_file());
    store.set_int("a", 2);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    // The bytes must match, not just the values: the old main file is kept as it was.
    EXPECT_EQ(read_bytes(backup_file()), first);
    EXPECT_NE(read_bytes(main_file()), first);
}

TEST_F(PrefStoreRecovery, RottenMainFileDoesNotReplaceAGoodBackup) {
    auto store = PrefStore::open(dir_.path());
    store.set_int("a", 1);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    store.set_int("a", 2);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    const std::string good_backup = read_bytes(backup_file());
    // The main file rots while the game runs.
    std::string rotten = read_bytes(main_file());
    // The value digit comes right after "a=". Changing 2 to 7 leaves a line that parses, so the
    // save can notice it only through the checksum.
    rotten[rotten.find("a=") + 2] = '7';
    write_bytes(main_file(), rotten);
    store.set_int("a", 3);
    LogCapture log;
    ASSERT_TRUE(store.save_now_and_wait().ok);
    // A save normally makes the current main file the backup. Here that would swap the good a=1
    // copy for the rotten file, so the old backup has to stay.
    EXPECT_EQ(read_bytes(backup_file()), good_backup);
    EXPECT_TRUE(log.contains(LogLevel::warning, "fails its check"));
    EXPECT_EQ(PrefStore::open(dir_.path()).get_int("a"), 3);
}

// Files that pass the checksum but were not written by us are still refused.
TEST(PrefStoreFile, RejectsBadContentBehindAValidChecksum) {
    struct Case {
        const char* name;
        std::string body;  // everything above the checksum line
        const char* error;
    };
    const std::vector<Case> cases = {
        {"no count", "crane-prefs 1\n", "missing key count"},
        {"bad count", "crane-prefs 1\nkeys two\n", "bad key count"},
        {"count too high", "crane-prefs 1\nkeys 2\na=1\n", "key count says 2 but 1"},
        {"count too low", "crane-prefs 1\nkeys 0\na=1\n", "key count says 0 but 1"},
        {"no equals", "crane-prefs 1\nkeys 1\nabc\n", "line 3: no '='"},
        {"empty value", "crane-prefs 1\nkeys 1\na=\n", "not a decimal"},
        {"plus sign", "crane-prefs 1\nkeys 1\na=+1\n", "not a decimal"},
        {"spaces around value", "crane-prefs 1\nkeys 1\na= 1\n", "not a decimal"},
        {"hex value", "crane-prefs 1\nkeys 1\na=0x10\n", "not a decimal"},
        {"above int32", "crane-prefs 1\nkeys 1\na=2147483648\n", "out of the 32-bit range"},
        {"below int32", "crane-prefs 1\nkeys 1\na=-2147483649\n", "out of the 32-bit range"},
        {"unknown escape", "crane-prefs 1\nkeys 1\na\\q=1\n", "unknown escape"},
        {"short hex escape", "crane-prefs 1\nkeys 1\na\\x4=1\n", "escape"},
        {"upper case hex escape", "crane-prefs 1\nkeys 1\na\\x4A=1\n", "bad \\x escape"},
        {"escape at end", "crane-prefs 1\nkeys 1\na\\", "escape"},
        {"raw tab", "crane-prefs 1\nkeys 1\na\tb=1\n", "raw control byte"},
        {"repeated key", "crane-prefs 1\nkeys 2\na=1\na=2\n", "line 4: keys out of order or repeated"},
        {"unsorted keys", "crane-prefs 1\nkeys 2\nb=1\na=2\n", "out of order"},
        {"same key two spellings", "crane-prefs 1\nkeys 2\n\\x3d=1\n\\==2\n", "never written so"},
        // Forms the writer never writes, though they read as the same values.
        {"leading zero value", "crane-prefs 1\nkeys 1\na=07\n", "not a decimal number as written"},
        {"minus zero", "crane-prefs 1\nkeys 1\na=-0\n", "not a decimal number as written"},
        {"bare minus", "crane-prefs 1\nkeys 1\na=-\n", "not a decimal"},
        {"leading zero count", "crane-prefs 1\nkeys 01\na=1\n", "bad key count"},
        {"signed count", "crane-prefs 1\nkeys -0\n", "bad key count"},
        {"printable byte as hex", "crane-prefs 1\nkeys 1\n\\x41=1\n", "never written so"},
        {"newline as hex", "crane-prefs 1\nkeys 1\na\\x0a=1\n", "never written so"},
        {"backslash as hex", "crane-prefs 1\nkeys 1\na\\x5c=1\n", "never written so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.body;
        // "escape at end" has no newline of its own; without this the checksum line would run on
        // from the key. back() needs text to look at, and each body has at least the header.
        if (text.back() != '\n') text += '\n';
        char sum[16];
        // The sum covers everything above its own line, the last newline included. Since it is
        // right, the refusal must come from the content. Eight digits and the terminator fit
        // easily into the 16 bytes.
        std::snprintf(sum, sizeof sum, "%08x", pref_file::crc32(text));
        text += "crc32 " + std::string(sum) + "\n";
        const auto decoded = pref_file::decode(text);
        EXPECT_FALSE(decoded.ok);
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << decoded.error;
    }
}

TEST(PrefStoreFile, ChecksumIsStandardCrc32) {
    // Another polynomial, start value or final XOR would miss at least one of these two results,
    // and files saved earlier would then fail their check.
    EXPECT_EQ(pref_file::crc32(""), 0u);
    EXPECT_EQ(pref_file::crc32("123456789"), 0xCBF43926u);
}

TEST(PrefStoreFile, LayoutIsReadable) {
    const std::string text = pref_file::encode({{"music volume", 80}, {"a=b", -3}});
    // The keys come back sorted although they were given the other way round. The '=' inside a key
    // is written as "\=", so the bare one still marks where the value starts. The checksum line is
    // cut off before the comparison.
    EXPECT_EQ(text.substr(0, text.rfind("crc32 ")), "crane-prefs 1\nkeys 2\na\\=b=-3\nmusic volume=80\n");
    EXPECT_TRUE(pref_file::decode(text).ok);
}

}  // namespace
}  // namespace crane
