/*
 * Drives PrefStore through opening, changing, saving and reopening, and checks that what comes
 * back is one whole saved state whatever happened in between. A save writes and flushes a
 * temporary file, keeps the old prefs.dat as prefs.dat.bak and puts the new file in its place.
 * This runs on a writer thread, and outcomes reach the game thread through tick or a wait. Tests
 * reach into a save through hooks, which return 0 to let a step go on or an errno value to fail
 * it. Others damage files, kill forked children or open one folder twice.
 */
#include "engine/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_file.h"

namespace crane {
namespace {

namespace fs = std::filesystem;

// Owns one fresh folder with all its contents. Copying is deleted because two owners would remove
// the same path. A failed mkdtemp throws, so no test goes on with an empty path.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "crane-prefs-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // A destructor must not throw, so a failed removal is left unreported.
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string, so comparing two reads proves something
// only where the files are known to exist.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The length comes from the view, so nul bytes in damaged contents are written like other bytes.
void write_bytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Directory order is unspecified, so the names are sorted to make index 0 and comparisons
// dependable. A folder that cannot be read gives an empty list instead of an exception.
std::vector<std::string> names_containing(const fs::path& folder, std::string_view fragment) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(fragment) != std::string::npos)
            out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::size_t error_lines(const LogCapture& log) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.level == LogLevel::error;
    return n;
}

// Gathers the store into one map, so that a single comparison catches surplus keys as well as
// missing or changed ones.
PrefValues contents(const PrefStore& store) {
    PrefValues out;
    for (const auto& key : store.keys()) out[key] = store.get_int(key);
    return out;
}

// Keeps the test output clean; LogCapture still sees every line.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::set_console(false); }
    void TearDown() override { Log::set_console(true); }

    fs::path main_file() const { return dir_.path() / "prefs.dat"; }
    fs::path backup_file() const { return dir_.path() / "prefs.dat.bak"; }

    // A fixture member outlives the locals of the test body, so stores opened there are closed
    // before the folder is removed.
    TempFolder dir_;
};

// ---------------------------------------------------------------- values and keys

using PrefStoreValues = PrefStoreTest;

TEST_F(PrefStoreValues, OddKeysRoundTripThroughTheFile) {
    // The keys use the format's own signs: line breaks, equals signs, backslash escapes and text
    // that looks like the header, the count or the checksum line. Written without escaping, some
    // would end a line or a key too early. The last rows cover both ends of the 32-bit range.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"", 1},
        {" ", 2},
        {"  blanks around  ", 3},
        {"\t", 4},
        {"tab\tinside", 5},
        {"\n", 6},
        {"line\nbreak", 7},
        {"\r\n", 8},
        {"=", 9},
        {"a=b=c", 10},
        {"trailing=", 11},
        {"\\", 12},
        {"\\n", 13},  // a backslash and an n, not a newline
        {"\\x41", 14},
        {"\\=", 15},
        {std::string("nul\0inside", 10), 16},
        {"\x01\x1f\x7f", 17},
        {"crc32 00000000", 18},  // looks like the checksum line
        {"keys 3", 19},
        {"crane-prefs 1", 20},
        {"ключ", 21},
        {"クレーン", 22},
        {"crane \xF0\x9F\x8F\x97", 23},
        {"\xff\xfe not utf-8", 24},
        {std::string(5000, 'k'), 25},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"zero", 0},
        {"minus one", -1},
    };
    {
        auto store = PrefStore::open(dir_.path());
        for (const auto& [key, value] : cases) store.set_int(key, value);
        // Equal sizes show that no two spellings fell together, such as a newline and a backslash
        // followed by n.
        ASSERT_EQ(store.size(), cases.size());
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    auto reopened = PrefStore::open(dir_.path());
    EXPECT_EQ(reopened.size(), cases.size());
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_TRUE(reopened.has_key(key));
        // 777 is not a value in the table, so a lost key cannot pass by way of the fallback.
        EXPECT_EQ(reopened.get_int(key, 777), value);
    }
}

TEST_F(PrefStoreValues, MissingKeysGiveTheFallback) {
    auto store = PrefStore::in_memory();
    store.set_int("present", 5);
    EXPECT_FALSE(store.has_key("absent"));
    EXPECT_EQ(store.get_int("absent"), 0);
    EXPECT_EQ(store.get_int("absent", -9), -9);
    EXPECT_EQ(store.get_int("present", -9), 5);
    // Near-misses of a stored key are other keys.
    EXPECT_FALSE(store.has_key("present "));
    EXPECT_FALSE(store.has_key("Present"));
    // The view is 8 bytes long, the 7 letters and a nul. A lookup that stopped at the nul would
    // wrongly find the key.
    EXPECT_FALSE(store.has_key(std::string_view("present\0", 8)));
}

TEST_F(PrefStoreValues, DirtyOnlyOnRealChanges) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> change;
        bool dirty;
        std::size_t size;
    };
    // Each case starts from a saved store with a=1 and b=1, so dirty and size show the effect of
    // the change alone. Writing 1 to a again or deleting zz alters nothing and must not mark the
    // store dirty, or autosave would rewrite the same contents.
    const std::vector<Case> cases = {
        {"new key", [](PrefStore& s) { s.set_int("c", 1); }, true, 3},
        {"new value", [](PrefStore& s) { s.set_int("a", 2); }, true, 2},
        {"same value", [](PrefStore& s) { s.set_int("a", 1); }, false, 2},
        {"delete present", [](PrefStore& s) { s.delete_key("a"); }, true, 1},
        {"delete absent", [](PrefStore& s) { s.delete_key("zz"); }, false, 2},
        {"delete all", [](PrefStore& s) { s.delete_all(); }, true, 0},
        {"delete all twice",
         [](PrefStore& s) {
             // The first delete_all makes the store dirty and the save settles that. What the case
             // measures is the second call, on a store that is already empty.
             s.delete_all();
             (void)s.save_now_and_wait();
             s.delete_all();
         },
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = PrefStore::in_memory();
        store.set_int("a", 1);
        store.set_int("b", 1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        ASSERT_FALSE(store.dirty());
        c.change(store);
        EXPECT_EQ(store.dirty(), c.dirty);
        EXPECT_EQ(store.size(), c.size);
    }
}

TEST_F(PrefStoreValues, DeletionsAreSavedToo) {
    {
        auto store = PrefStore::open(dir_.path());
        store.set_int("keep", 1);
        store.set_int("drop", 2);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        store.delete_key("drop");
        EXPECT_FALSE(store.has_key("drop"));
        EXPECT_EQ(store.get_int("drop", -1), -1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    {
        auto store = PrefStore::open(dir_.path());
        // The first save had written drop=2, so its absence here shows that the deletion itself
        // reached the file.
        EXPECT_EQ(contents(store), (PrefValues{{"keep", 1}}));
        store.delete_all();
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    // The main file now holds no keys while the backup still holds keep=1. Size 0 therefore also
    // shows that an empty store is a valid state and no reason to fall back.
    EXPECT_EQ(PrefStore::open(dir_.path()).size(), 0u);
}

TEST_F(PrefStoreValues, KeysSortedAndFileIndependentOfInsertOrder) {
    // Keys are ordered by unsigned bytes: capitals before small letters, "a b" before "ab" because
    // a blank is 0x20, and the key that starts with 0xc3 last. Comparing signed bytes would put
    // that key ahead of the letters.
    const std::vector<std::string> sorted = {"", "A", "B", "a", "a b", "ab", "b", "\xc3\xa9"};
    TempFolder other;
    auto forward = PrefStore::open(dir_.path());
    auto backward = PrefStore::open(other.path());
    for (const auto& k : sorted) forward.set_int(k, 1);
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) backward.set_int(*it, 1);
    EXPECT_EQ(forward.keys(), sorted);
    EXPECT_EQ(backward.keys(), sorted);
    ASSERT_TRUE(forward.save_now_and_wait().ok);
    ASSERT_TRUE(backward.save_now_and_wait().ok);
    EXPECT_EQ(read_bytes(main_file()), read_bytes(other.path() / "prefs.dat"));
}

TEST_F(PrefStoreValues, InMemoryStoreSavesNothing) {
    auto store = PrefStore::in_memory();
    EXPECT_TRUE(store.is_in_memory());
    EXPECT_TRUE(store.file_path().empty());
    store.set_int("a", 1);
    // With no file to write, saving counts as a success and settles dirty, so callers need no
    // special case for such a store.
    const auto result = store.save_now_and_wait();
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.error.empty());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.get_int("a"), 1);
}

TEST_F(PrefStoreValues, OpenCreatesMissingFolders) {
    const fs::path nested = dir_.path() / "a" / "b";
    auto store = PrefStore::open(nested);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(store.file_path(), nested / "prefs.dat");
    store.set_int("x", 1);
    EXPECT_TRUE(store.save_now_and_wait().ok);
    EXPECT_TRUE(fs::exists(nested / "prefs.dat"));
}

TEST_F(PrefStoreValues, MovedFromStoreNoLongerWritesTheFile) {
    auto first = PrefStore::open(dir_.path());
    first.set_int("a", 1);
    auto second = std::move(first);
    ASSERT_TRUE(second.save_now_and_wait().ok);
    const std::string saved = read_bytes(main_file());
    // A store that still knew the folder after the move would write a=2 over the file that now
    // belongs to second.
    first.set_int("a", 2);  // NOLINT(bugprone-use-after-move): checking the moved-from state
    EXPECT_TRUE(first.is_in_memory());
    EXPECT_TRUE(first.save_now_and_wait().ok);
    EXPECT_EQ(read_bytes(main_file()), saved);
}

// ---------------------------------------------------------------- default folder

class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    void set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name has to outlive this object; the callers pass literals.
    const char* name_;
    // Empty when the variable was not set, which lets the destructor tell unset from set to an
    // empty text and restore either one.
    std::optional<std::string> old_;
};

TEST(PrefStoreDefaultFolder, FollowsXdgThenHomeThenLocal) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/xdg/data", "/home/op", "/xdg/data/crane"},
        {nullptr, "/home/op", "/home/op/.local/share/crane"},
        {"", "/home/op", "/home/op/.local/share/crane"},
        {"relative/xdg", "/home/op", "/home/op/.local/share/crane"},
        {nullptr, nullptr, "data/crane"},
        {nullptr, "", "data/crane"},
        {"/xdg/data", nullptr, "/xdg/data/crane"},
    };
    // Both guards span the whole loop: each row overwrites the values of the row before, and the
    // original ones return when the test ends.
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") + " HOME=" + (c.home ? c.home : "(unset)"));
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(PrefStore::default_folder("crane"), c.expected);
    }
}

// ---------------------------------------------------------------- crash safety

using PrefStoreCrash = PrefStoreTest;

std::string gen_key(int i) { return "key " + std::to_string(i); }

// A signal can end waitpid early with EINTR. Without another try, status would stay 0, which reads
// as a normal exit.
int wait_child(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST_F(PrefStoreCrash, KilledRightAfterSaveLosesNothing) {
    PrefValues expected;
    // The values run from -1000000 to 1367781, so the file holds both signs and numbers of
    // different lengths.
    for (int i = 0; i < 300; ++i) expected[gen_key(i)] = i * 7919 - 1000000;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child works on copies of expected and of the folder's path. It must leave through _exit
    // or a signal: a normal return would run the fixture's teardown and delete the folder the
    // parent is about to read.
    if (pid == 0) {
        Log::set_console(false);
        auto store = PrefStore::open(dir_.path());
        for (const auto& [k, v] : expected) store.set_int(k, v);
        // As the game does it: the frame goes on until the outcome comes back.
        std::optional<SaveResult> outcome;
        store.save_now([&outcome](const SaveResult& r) { outcome = r; });
        while (!outcome) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            // The callback runs inside tick, on this thread, so outcome needs no lock. Without the
            // ticks the loop would never end.
            store.tick(1.0 / 60.0);
        }
        // Exit code 3 means that the save failed and 4 that the kill did not take. The parent
        // accepts neither, only death by SIGKILL.
        if (!outcome->ok) ::_exit(3);
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    const int status = wait_child(pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    LogCapture log;
    auto store = PrefStore::open(dir_.path());
    EXPECT_EQ(contents(store), expected);
    // A store restored from the backup after damage would be dirty, so this shows that the main
    // file itself was read.
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(error_lines(log), 0u);
}

// A child saves generation after generation (every key set to the generation number)
// and is killed at random moments; every round must leave exactly one whole generation.
TEST_F(PrefStoreCrash, KilledDuringSavesLeavesOneWholeGeneration) {
    constexpr int key_count = 200;
    constexpr int rounds = 200;
    // A new seed each run spreads the kills over different moments. It goes into the trace so that
    // a failure names it, though the system's timing still varies.
    const auto seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay_us(0, 8000);

    {
        auto store = PrefStore::open(dir_.path());
        for (int i = 0; i < key_count; ++i) store.set_int(gen_key(i), 0);
        // Generation 0 gives each child a number to count up from, and a child killed before its
        // first finished save still leaves a whole file.
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }

    int last_generation = 0;
    int advanced_rounds = 0;
    int interrupted_saves = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::set_console(false);
            ::close(ready[0]);
            // The lock of the child killed in the round before went with its process, so each new
            // child can take the folder and save.
            auto store = PrefStore::open(dir_.path());
            std::int32_t generation = store.get_int(gen_key(0));
            // The clock starts once the child is saving, so kills land in saves, not in fork.
            if (::write(ready[1], "r", 1) != 1) ::_exit(5);
            for (;;) {
                ++generation;
                // All keys get the same number, which makes a mix of two saves visible as two
                // different numbers in one file.
                for (int i = 0; i < key_count; ++i) store.set_int(gen_key(i), generation);
                if (!store.save_now_and_wait().ok) ::_exit(3);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child dies before writing, this read
        // returns 0 instead of blocking for ever.
        while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        // Up to 8 ms of saving before the kill, so that it can fall within any step of a save or
        // between two saves.
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ::kill(pid, SIGKILL);
        const int status = wait_child(pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        // A temporary file left behind shows that the kill fell within a save. It has to be looked
        // for here, because the next open removes such leftovers.
        interrupted_saves += !names_containing(dir_.path(), ".tmp").empty();

        LogCapture log;
        auto store = PrefStore::open(dir_.path());
        ASSERT_EQ(error_lines(log), 0u) << log.lines().front().text;
        ASSERT_EQ(store.size(), static_cast<std::size_t>(key_count));
        const std::int32_t generation = store.get_int(gen_key(0), -1);
        // The size was checked first, so the fallback -1 here can only mean that one key was
        // swapped for another.
        for (int i = 0; i < key_count; ++i) ASSERT_EQ(store.get_int(gen_key(i), -1), generation) << gen_key(i);
        ASSERT_GE(generation, last_generation) << "a save went backwards";
        // A child may finish several saves or none before the kill, so the number can jump or stay
        // the same; it may not fall.
        advanced_rounds += generation > last_generation;
        last_generation = generation;
        ASSERT_TRUE(names_containing(dir_.path(), "corrupt").empty());

        // The last good copy must be whole as well, and never newer than the main file.
        if (fs::exists(backup_file())) {
            // The backup is copied alone into a folder of its own and opened as prefs.dat. It then
            // passes through the same checks as a main file, and the folder under test is left as
            // it is.
            TempFolder probe;
            fs::copy_file(backup_file(), probe.path() / "prefs.dat");
            LogCapture probe_log;
            auto backup = PrefStore::open(probe.path());
            ASSERT_EQ(error_lines(probe_log), 0u);
            ASSERT_EQ(backup.size(), static_cast<std::size_t>(key_count));
            const std::int32_t backup_generation = backup.get_int(gen_key(0), -1);
            for (int i = 0; i < key_count; ++i) ASSERT_EQ(backup.get_int(gen_key(i), -1), backup_generation);
            // Equal numbers are allowed: a kill after the backup was kept but before the main file
            // was replaced leaves both at the same generation.
            ASSERT_LE(backup_generation, generation);
        }
    }
    // Guards against a child that never got to save: the kills must land mid-work.
    EXPECT_GT(advanced_rounds, rounds / 10);
    // The floor is 200 / 10 = 20 rounds, well below what is expected, so that a slow or busy
    // machine does not fail the test.
    EXPECT_GT(interrupted_saves, rounds / 10);
}

// ---------------------------------------------------------------- damaged files

struct Damage {
    const char* name;
    // Takes the bytes of a valid file and returns what is written in their place.
    std::function<std::string(const std::string&)> apply;
};

// Built on first use, since the list is needed while the tests are being registered, before any of
// them runs. Tests refer to an entry by its index, so the index and the name must come from this
// one list.
const std::vector<Damage>& damages() {
    static const std::vector<Damage> list = {
        {"TruncatedHalf", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        {"TruncatedLastByte", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
        {"ChecksumLineMissing", [](const std::string& s) { return s.substr(0, s.rfind("crc32")); }},
        {"FlippedBitInValue",
         [](const std::string& s) {
             std::string t = s;
             // In the file used here the first value is crane=2, which becomes crane=3. The line
             // is still well formed and just the checksum gives it away.
             t[t.find("=") + 1] ^= 0x01;
             return t;
         }},
        {"FlippedBitInKey",
         [](const std::string& s) {
             std::string t = s;
             // Turns the v into a capital. The key stays valid and in order, so again the checksum
             // has to catch it.
             t[t.find("volume")] ^= 0x20;
             return t;
         }},
        {"FlippedByteInChecksum",
         [](const std::string& s) {
             std::string t = s;
             // The file ends with a newline, so size() - 2 is the last hex digit of the checksum.
             char& c = t[t.size() - 2];
             c = c == '0' ? '1' : '0';
             return t;
         }},
        {"Garbage", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR junk", 20); }},
        {"Empty", [](const std::string&) { return std::string(); }},
        {"WrongHeader",
         [](const std::string& s) {
             std::string t = s;
             t.replace(0, t.find('\n'), "crane-settings 1");
             return t;
         }},
        {"NewerVersion",
         [](const std::string& s) {
             std::string t = s;
             t.replace(0, t.find('\n'), "crane-prefs 2");
             return t;
         }},
        {"ExtraLineAfterChecksum", [](const std::string& s) { return s + "tail=1\n"; }},
        {"ZeroFilled", [](const std::string& s) { return std::string(s.size(), '\0'); }},
    };
    return list;
}

// The parameter pairs an index into damages() with whether a backup exists, so each kind of damage
// is tried with and without something to fall back on.
class PrefStoreDamaged : public PrefStoreTest, public ::testing::WithParamInterface<std::tuple<std::size_t, bool>> {};

TEST_P(PrefStoreDamaged, SetAsideAndFallBack) {
    const auto& damage = damages()[std::get<0>(GetParam())];
    const bool with_backup = std::get<1>(GetParam());
    const PrefValues older = {{"music volume", 40}, {"level", 3}};
    const PrefValues newer = {{"music volume", 80}, {"level", 4}, {"crane", 2}};
    {
        auto store = PrefStore::open(dir_.path());
        // A backup appears only when a second save finds an earlier file to keep. The older values
        // are therefore saved first, and without this step the main file stands alone.
        if (with_backup) {
            for (const auto& [k, v] : older) store.set_int(k, v);
            ASSERT_TRUE(store.save_now_and_wait().ok);
            store.delete_all();
        }
        for (const auto& [k, v] : newer) store.set_int(k, v);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    // Makes sure that the two variants really differ before the damage is done.
    ASSERT_EQ(fs::exists(backup_file()), with_backup);
    const std::string damaged = damage.apply(read_bytes(main_file()));
    write_bytes(main_file(), damaged);

    LogCapture log;
    auto store = PrefStore::open(dir_.path());

    const auto aside = names_containing(dir_.path(), "prefs.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_bytes(dir_.path() / aside[0]), damaged) << "the damaged file must be kept as it was";
    EXPECT_TRUE(log.contains(LogLevel::error, main_file().string() + " is damaged"));
    EXPECT_TRUE(log.contains(LogLevel::error, aside[0]));
    // The damage and the name of the kept file are told in the same line, so one incident gives
    // one error.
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
    // Saving starts from whatever was recovered: the older values plus after=9, or after=9 alone.
    // The newer values exist only in the file set aside.
    PrefValues expected = with_backup ? older : PrefValues{};
    expected["after"] = 9;
    log.clear();
    // store still holds the folder, so this one opens as a second reader. That brings a warning
    // but no error line, and the file is read all the same.
    EXPECT_EQ(contents(PrefStore::open(dir_.path())), expected);
    EXPECT_EQ(error_lines(log), 0u);
}

// Test names must be unique and made of letters, digits and underscores, so each name joins the
// damage with its backup variant, as in TruncatedHalfNoBackup.
INSTANTIATE_TEST_SUITE_P(PrefStore, PrefStoreDamaged,
                         ::testing::Combine(::testing::Range<std::size_t>(0, damages().size()), ::testing::Bool()),
                         [](const auto& test) {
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
    // The name ends in the time in whole seconds, so taking two seconds in advance makes a clash
    // certain even if the clock moves on before the first open.
    for (const auto second : {now, now + 1}) {
        const std::string name = "prefs.dat.corrupt-" + std::to_string(second);
        write_bytes(dir_.path() / name, "earlier " + name);
        expected.push_back("earlier " + name);
    }
    for (int i = 0; i < 3; ++i) {
        expected.push_back("garbage " + std::to_string(i));
        write_bytes(main_file(), expected.back());
        (void)PrefStore::open(dir_.path());
        // There is no backup and nothing is saved, so once the damaged file is moved no main file
        // is left, and the next round can put its own there.
        EXPECT_FALSE(fs::exists(main_file()));
    }
    std::vector<std::string> kept;
    for (const auto& name : names_containing(dir_.path(), ".corrupt-")) kept.push_back(read_bytes(dir_.path() / name));
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    // Contents are compared, not names: whatever names were chosen, the two earlier files and the
    // three new ones must all be there, five in all. One overwritten file would leave four.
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
    // The lines are in order but the checksum line is absent, so the file counts as truncated even
    // though its one key could be read.
    write_bytes(backup_file(), "crane-prefs 1\nkeys 1\na=1\n");
    LogCapture log;
    auto store = PrefStore::open(dir_.path());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(names_containing(dir_.path(), "prefs.dat.corrupt-").size(), 1u);
    // Each file is kept under its own name, so the backup's bytes can be told from the main
    // file's.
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
    // The backup is one save behind, so the value is 1 and the later 2 is lost with the main file.
    EXPECT_EQ(store.get_int("a"), 1);
    // A main file that is merely absent is told as information, while a damaged one brings an
    // error and a warning.
    EXPECT_TRUE(log.contains(LogLevel::info, "last good copy"));
    EXPECT_EQ(error_lines(log), 0u);
}

TEST_F(PrefStoreRecovery, LeftoverTemporaryFilesAreIgnoredAndRemoved) {
    {
        auto store = PrefStore::open(dir_.path());
        store.set_int("a", 1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    write_bytes(dir_.path() / "prefs.dat.tmp", "crane-prefs 1\nkeys 1\na=");
    // The second leftover is a backup that never got its final name. It is a hard link to the main
    // file, so it shares its data, and removing the link must leave prefs.dat readable.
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
    // Kept to show that the next save moves these exact bytes to the backup instead of writing
    // them anew in another form.
    const std::string first = read_bytes(main_file());
    store.set_int("a", 2);
    ASSERT_TRUE(store.save_now_and_wait().ok);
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
    // a=2 becomes a=7, a valid line whose checksum no longer holds. The running store does not
    // notice until it comes to replace the file.
    rotten[rotten.find("a=") + 2] = '7';
    write_bytes(main_file(), rotten);
    store.set_int("a", 3);
    LogCapture log;
    ASSERT_TRUE(store.save_now_and_wait().ok);
    // A save checks the old main file before making it the backup. Keeping the changed file would
    // have destroyed the one good copy, so the backup stays at a=1 while the main file moves on to
    // a=3.
    EXPECT_EQ(read_bytes(backup_file()), good_backup);
    EXPECT_TRUE(log.contains(LogLevel::warning, "fails its check"));
    EXPECT_EQ(PrefStore::open(dir_.path()).get_int("a"), 3);
}

// Files that pass the checksum but were not written by us are still refused.
TEST(PrefStoreFile, RejectsBadContentBehindAValidChecksum) {
    struct Case {
        const char* name;
        std::string body;  // everything above the checksum line
        // Part of the expected message, so a body that is refused for some other reason still
        // fails its case.
        const char* error;
    };
    // A value or key has one accepted spelling, the one the writer uses. So 07, -0 and \x41 are
    // refused although they could be read as 7, 0 and A, and the pair \x3d and \= cannot bring in
    // the same key twice.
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
        // The checksum needs a line of its own. This matters for the escape case whose body stops
        // right after the backslash.
        if (text.back() != '\n') text += '\n';
        char sum[16];
        // The sum covers everything above its own line, the last newline included. Because it is
        // right, the refusal has to come from the content.
        std::snprintf(sum, sizeof sum, "%08x", pref_file::crc32(text));
        text += "crc32 " + std::string(sum) + "\n";
        const auto decoded = pref_file::decode(text);
        EXPECT_FALSE(decoded.ok);
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << decoded.error;
    }
}

TEST(PrefStoreFile, ChecksumIsStandardCrc32) {
    EXPECT_EQ(pref_file::crc32(""), 0u);
    // This is the usual check value for CRC-32, taken over the nine digits as ASCII. Another
    // polynomial, start value or final step would give a different number, and files already saved
    // would fail their check.
    EXPECT_EQ(pref_file::crc32("123456789"), 0xCBF43926u);
}

TEST(PrefStoreFile, LayoutIsReadable) {
    const std::string text = pref_file::encode({{"music volume", 80}, {"a=b", -3}});
    // The equals sign within the key is escaped, so the first bare one ends the key. a=b comes
    // first because keys are sorted, not kept in the order given.
    EXPECT_EQ(text.substr(0, text.rfind("crc32 ")), "crane-prefs 1\nkeys 2\na\\=b=-3\nmusic volume=80\n");
    EXPECT_TRUE(pref_file::decode(text).ok);
}

// ---------------------------------------------------------------- failure reporting

using PrefStoreFailure = PrefStoreTest;

TEST_F(PrefStoreFailure, UnwritablePlacesReportAndRecover) {
    // The three functions run in turn: the first sets the scene and names the store's folder, the
    // second may spoil it once the store is open, and the last makes the place usable.
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> before_open;  // returns the store folder
        std::function<void(const fs::path&)> after_open;
        std::function<void(const fs::path&)> fix;
    };
    const auto nothing = [](const fs::path&) {};
    const std::vector<Case> cases = {
        {"folder is a regular file",
         [](const fs::path& base) {
             write_bytes(base / "file", "x");
             return base / "file";
         },
         nothing,
         [](const fs::path& folder) {
             fs::remove(folder);
             fs::create_directory(folder);
         }},
        {"folder under a regular file",
         [](const fs::path& base) {
             write_bytes(base / "file", "x");
             return base / "file" / "prefs";
         },
         nothing,
         [](const fs::path& folder) {
             fs::remove(folder.parent_path());
             fs::create_directories(folder);
         }},
        {"folder removed after open", [](const fs::path& base) { return base / "prefs"; },
         [](const fs::path& folder) { fs::remove_all(folder); },
         [](const fs::path& folder) { fs::create_directories(folder); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder base;
        const fs::path folder = c.before_open(base.path());
        // Opening gives a usable store even where the folder cannot exist; the caller learns of
        // the trouble from the save.
        auto store = PrefStore::open(folder);
        c.after_open(folder);
        store.set_int("kept", 42);

        // Started after opening, so the single error counted below comes from the save.
        LogCapture log;
        const auto failed = store.save_now_and_wait();
        EXPECT_FALSE(failed.ok);
        EXPECT_NE(failed.error.find("prefs.dat"), std::string::npos) << failed.error;
        EXPECT_EQ(error_lines(log), 1u);
        EXPECT_TRUE(log.contains(LogLevel::error, failed.error));
        EXPECT_EQ(store.get_int("kept"), 42);
        EXPECT_TRUE(store.dirty());
        EXPECT_FALSE(fs::is_directory(folder)) << "a failed save must not create the folder";

        c.fix(folder);
        // The same store saves as soon as the place is usable. The value was kept in memory and
        // the store stayed dirty, so nothing has to be set again.
        EXPECT_TRUE(store.save_now_and_wait().ok);
        EXPECT_FALSE(store.dirty());
        EXPECT_EQ(PrefStore::open(folder).get_int("kept"), 42);
    }
}

TEST_F(PrefStoreFailure, SystemErrorsAtEachStepReportAndRecover) {
    struct Case {
        SaveStep step;
        int error;
        const char* what;
    };
    // Each row fails one step with one errno value. The message has to name both the step and the
    // system's own text for the error, so that the log alone tells a full disk from a read-only
    // one.
    const std::vector<Case> cases = {
        {SaveStep::create_temp, EROFS, "cannot create"},
        {SaveStep::create_temp, EDQUOT, "cannot create"},
        {SaveStep::write_temp, ENOSPC, "cannot write"},
        {SaveStep::write_temp, EIO, "cannot write"},
        {SaveStep::flush_temp, EIO, "cannot flush"},
        {SaveStep::flush_temp, ENOSPC, "cannot flush"},
        {SaveStep::replace, EIO, "cannot replace"},
        {SaveStep::replace, EROFS, "cannot replace"},
        {SaveStep::flush_folder, EIO, "cannot flush folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " / " + std::strerror(c.error));
        TempFolder folder;
        auto store = PrefStore::open(folder.path());
        store.set_int("a", 1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        const std::string old_bytes = read_bytes(folder.path() / "prefs.dat");

        store.set_int("a", 2);
        store.set_int("b", 3);
        // Just the chosen step fails; the steps before it are really carried out, so their traces
        // on disk have to be removed again.
        store.set_save_fault_hook([&c](SaveStep s) { return s == c.step ? c.error : 0; });
        LogCapture log;
        const auto failed = store.save_now_and_wait();
        EXPECT_FALSE(failed.ok);
        EXPECT_NE(failed.error.find(c.what), std::string::npos) << failed.error;
        EXPECT_NE(failed.error.find(std::strerror(c.error)), std::string::npos) << failed.error;
        EXPECT_EQ(error_lines(log), 1u);
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(contents(store), (PrefValues{{"a", 2}, {"b", 3}}));
        EXPECT_TRUE(names_containing(folder.path(), ".tmp").empty());
        // When the folder is flushed the new file is already in place, so the old bytes are gone.
        // The save still counts as failed, because until that flush a power cut could undo the
        // replacement.
        if (c.step != SaveStep::flush_folder) {
            EXPECT_EQ(read_bytes(folder.path() / "prefs.dat"), old_bytes);
        }

        store.set_save_fault_hook(nullptr);
        EXPECT_TRUE(store.save_now_and_wait().ok);
        EXPECT_EQ(contents(PrefStore::open(folder.path())), (PrefValues{{"a", 2}, {"b", 3}}));
    }
}

TEST_F(PrefStoreFailure, BackupTroubleWarnsButSaves) {
    struct Case {
        int error;
        bool backup_updated;  // EPERM: no hard links, so a copy is written instead
    };
    // EIO is a real failure, so the old backup stays and a warning is logged. EPERM and EXDEV mean
    // that no hard link can be made here; a plain copy does the same job, so there is nothing to
    // warn about.
    for (const auto& c : {Case{EIO, false}, Case{EPERM, true}, Case{EXDEV, true}}) {
        SCOPED_TRACE(std::strerror(c.error));
        TempFolder folder;
        const fs::path main = folder.path() / "prefs.dat";
        const fs::path backup = folder.path() / "prefs.dat.bak";
        auto store = PrefStore::open(folder.path());
        store.set_int("a", 1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        // Two saves leave a=2 in the main file and a=1 in the backup. As they differ, the bytes
        // found later show whether the third save renewed the backup.
        store.set_int("a", 2);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        const std::string old_backup = read_bytes(backup);
        const std::string old_main = read_bytes(main);

        store.set_save_fault_hook([&c](SaveStep s) { return s == SaveStep::keep_backup ? c.error : 0; });
        store.set_int("a", 3);
        LogCapture log;
        EXPECT_TRUE(store.save_now_and_wait().ok);
        EXPECT_EQ(error_lines(log), 0u);
        EXPECT_EQ(log.contains(LogLevel::warning, "backup"), !c.backup_updated);
        EXPECT_EQ(read_bytes(backup), c.backup_updated ? old_main : old_backup);
        EXPECT_EQ(PrefStore::open(folder.path()).get_int("a"), 3);
        EXPECT_TRUE(names_containing(folder.path(), ".tmp").empty());
    }
}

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
    // The times are exact in binary, so sums meet 3.0 without rounding: 1.0 + 1.75 stays below it
    // and 0.25 more reaches it. The clock also runs while nothing has changed, so a change at 2.5
    // s is saved 0.5 s later. A frame of 100 s counts as one interval, and the surplus is dropped:
    // the next save needs another 0.5 + 2.5 s.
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
    // The table is worked out for 3 s. With another interval its numbers would mean nothing, so
    // the test stops here.
    ASSERT_EQ(PrefStore::autosave_interval_seconds, 3.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto store = PrefStore::open(folder.path());
        int saves = 0;
        store.set_save_fault_hook([&saves](SaveStep s) {
            // This step comes once in each write, so counting it counts the attempts.
            saves += s == SaveStep::create_temp;
            return 0;
        });
        int counter = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const auto& step = c.steps[i];
            if (step.op == set) {
                ++counter;
                // The counter gives a new value each time and switches between k1 and k0, so each
                // set is a real change and makes the store dirty.
                store.set_int("k" + std::to_string(counter % 2), counter);
            }
            if (step.op == tick) {
                store.tick(step.seconds);
                // The hook raises saves on the writer thread. Waiting here means that the count is
                // read after the write, not during it.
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
            // A dirty store is ahead of its file, so the two are compared only when nothing is
            // waiting to be saved.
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
    // 30 s hold ten intervals. 1/60 is not exact in binary, so 180 frames may add up to just under
    // 3 s and the save comes at frame 181. Over 1800 frames that can push the tenth save past the
    // end, hence 9 or 10.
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
    // The clock started again after the failed attempt at 3.0 s. These four ticks add up to 1.0 s,
    // so nothing is tried although the store is dirty; the 2.0 s that follow complete the interval
    // and bring attempt 2.
    for (int i = 0; i < 4; ++i) store.tick(0.25);
    store.wait_for_saves();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(error_lines(log), 1u);
    // Changed while no write is under way, since the hook reads it on the writer thread.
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
        // save_at_quit.
        store.tick(0.5);
        store.save_at_quit();
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(store.dirty());
    }
    EXPECT_EQ(PrefStore::open(dir_.path()).get_int("quit"), 5);
}

// ---------------------------------------------------------------- the writer thread

// Holds the writer at the start of each write until opened, counting the writes that
// reach it.
class WriterGate {
public:
    // The function returned refers to this gate, so no write may start after the gate is gone.
    SaveFaultHook hook() {
        return [this](SaveStep s) {
            // The other steps pass straight through, so a write is counted and held once.
            if (s != SaveStep::create_temp) return 0;
            std::unique_lock lock(mutex_);
            ++arrived_;
            writer_thread_ = std::this_thread::get_id();
            // The arrival is announced before the wait. Otherwise the test would wait for the
            // writer and the writer for the test.
            changed_.notify_all();
            // Waiting gives up the mutex, so the test can still call arrived() and open() while
            // the writer is held.
            changed_.wait(lock, [&] { return open_; });
            return 0;
        };
    }
    void wait_for_arrivals(int n) {
        std::unique_lock lock(mutex_);
        // Counts from the start of the gate, not from this call, so a write that has already
        // arrived lets it return at once.
        changed_.wait(lock, [&] { return arrived_ >= n; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        // The gate is never shut again: later writes are counted but no longer held.
        open_ = true;
        changed_.notify_all();
    }
    int arrived() {
        std::lock_guard lock(mutex_);
        return arrived_;
    }
    std::thread::id writer_thread() {
        std::lock_guard lock(mutex_);
        return writer_thread_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool open_ = false;
    std::thread::id writer_thread_;
};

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
    for (int frame = 0; frame < 5; ++frame) store.tick(1.0 / 60.0);
    EXPECT_TRUE(heard.empty()) << "no outcome before the write ends";
    // The write is held before its temporary file is made, so the folder has no main file yet.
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
        // who is captured by value, because the callback runs after the string made for the call
        // is gone.
        return [&heard, who](const SaveResult& r) { heard.push_back(who + (r.ok ? " ok" : " failed")); };
    };
    store.set_int("a", 1);
    store.save_now(note("first"));
    // Makes sure that the writer has begun with a=1. Without the wait the later requests might
    // still join the first write and the count below would vary.
    gate.wait_for_arrivals(1);
    for (int v = 2; v <= 4; ++v) {
        store.set_int("a", v);
        store.save_now(note("v" + std::to_string(v)));
    }
    gate.open();
    store.wait_for_saves();
    // The requests for 2, 3 and 4 share the second write, which takes the latest values and so
    // saves a=4. Each caller still hears its own outcome, in the order of asking.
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
    // The snapshot was taken by save_now, so b reaches the store but not the write. The store has
    // to be dirty again when that write succeeds, or b would not be saved at quit.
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
    // No gate is used here. Over fifty rounds the changes can fall before, during or after the
    // writer's reading, and the result has to be the same each time.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        store.set_int("round", round);
        store.save_now();
        store.set_int("round", -1);
        // A new value, a deletion and an insertion each alter the map in their own way, and the
        // values being written must be shielded from all three.
        store.delete_key("gone");
        store.set_int("gone", round);
        store.wait_for_saves();
        EXPECT_TRUE(store.dirty());
        const PrefValues saved = contents(PrefStore::open(dir_.path()));
        EXPECT_EQ(saved.at("round"), round);
        if (round > 0) {
            // gone is set after the round's save_now, so it shows up one round late: the file of
            // round 5 holds gone=4.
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
    store.set_save_fault_hook([](SaveStep s) { return s == SaveStep::flush_temp ? EIO : 0; });
    store.set_int("a", 2);
    LogCapture log;
    std::optional<SaveResult> heard;
    store.save_now([&heard](const SaveResult& r) { heard = r; });
    // The wait delivers outcomes as well, so heard is filled without a tick.
    store.wait_for_saves();
    ASSERT_TRUE(heard);
    EXPECT_FALSE(heard->ok);
    EXPECT_NE(heard->error.find("cannot flush"), std::string::npos) << heard->error;
    EXPECT_EQ(error_lines(log), 1u);
    EXPECT_TRUE(log.contains("prefs: save failed: " + heard->error));
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(read_bytes(main_file()), good);
    // The second save above had no changes but was written all the same, so both files held a=1
    // and one copy serves for both checks. A failed write may touch neither.
    EXPECT_EQ(read_bytes(backup_file()), good);
    EXPECT_EQ(store.get_int("a"), 2);
}

TEST_F(PrefStoreWriter, QuittingAndClosingWaitForTheWriteUnderWay) {
    for (bool close_instead : {false, true}) {
        SCOPED_TRACE(close_instead ? "store closed" : "save at quit");
        TempFolder folder;
        WriterGate gate;
        // Declared outside the inner block, like the gate, because it has to go on running while
        // the store's destructor waits.
        std::thread opener;
        {
            auto store = PrefStore::open(folder.path());
            store.set_save_fault_hook(gate.hook());
            store.set_int("quit", 7);
            store.save_now();
            gate.wait_for_arrivals(1);
            // Another thread has to open the gate, since this one blocks in save_at_quit or in the
            // destructor. The pause of 30 ms lets that wait begin while the write is still held.
            opener = std::thread([&gate] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                gate.open();
            });
            // In the second pass nothing is called: the block ends, and closing the store has to
            // wait for the write by itself.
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

// ---------------------------------------------------------------- log

TEST_F(PrefStoreValues, OpenLogsOneInfoLineNamingTheFile) {
    {
        auto store = PrefStore::open(dir_.path());
        store.set_int("a", 1);
        store.set_int("b", 2);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    LogCapture log;
    auto store = PrefStore::open(dir_.path());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::info);
    EXPECT_TRUE(log.contains("loaded 2 keys from " + main_file().string()));
    log.clear();
    store.set_int("c", 3);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    EXPECT_TRUE(log.lines().empty()) << "a good save is silent";
}

// ---------------------------------------------------------------- files that cannot be read, shared folders

fs::path fixture(std::string_view name) { return fs::path(CRANE_SOURCE_DIR) / "tests/fixtures/prefs" / name; }

// Takes just the names that start with prefs.dat, so anything else kept beside a fixture stays out
// of the store's folder.
void copy_fixture(std::string_view name, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(fixture(name)))
        if (entry.path().filename().string().starts_with("prefs.dat")) fs::copy_file(entry.path(), to / entry.path().filename());
}

// Fails reading (and, if asked, moving) the main file the way the system would, while
// there is one: a file written in its place reads as usual.
FileFaultHook unreadable_main(const fs::path& main, int read_error, int move_error) {
    struct stat st {};
    // The inode number marks the file that is there now. A save puts another file under the same
    // name, whose number differs, and the hook lets that one through. Without a main file the
    // number is 0.
    const ino_t bad = ::stat(main.c_str(), &st) == 0 ? st.st_ino : 0;
    return [main = main.string(), bad, read_error, move_error](FileStep step, const std::string& path) {
        struct stat now {};
        if (path != main || ::stat(path.c_str(), &now) != 0 || now.st_ino != bad) return 0;
        // Steps other than reading are taken to be moves.
        return step == FileStep::read ? read_error : move_error;
    };
}

using PrefStoreUnreadable = PrefStoreTest;

// The main file holds newer values than the backup; reading it fails.
TEST_F(PrefStoreUnreadable, NewerMainFileIsKeptAsideBeforeAnySave) {
    struct Case {
        const char* name;
        int read_error;  // 0: a real file over the size limit
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"permission denied", EACCES, "Permission denied"},
        {"I/O error", EIO, "Input/output error"},
        {"over the size limit", 0, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        copy_fixture("newer_main", folder.path());
        const fs::path main = folder.path() / "prefs.dat";
        // 64 * 1024 * 1024 + 1 is 67108865 bytes, one more than 64 MiB. This case needs no hook
        // because the size alone makes the store refuse the file.
        if (c.read_error == 0) fs::resize_file(main, 64 * 1024 * 1024 + 1);  // sparse: costs no disk
        const std::string newest = read_bytes(main);

        LogCapture log;
        // The move error is 0, so the file cannot be read but can still be renamed, and that is
        // what saves its contents.
        auto store = PrefStore::open(folder.path(), c.read_error ? unreadable_main(main, c.read_error, 0) : nullptr);
        EXPECT_EQ(store.get_int("best level"), 3) << "the backup's values, for now";
        EXPECT_TRUE(log.contains(LogLevel::error, main.string() + " cannot be read"));
        EXPECT_TRUE(log.contains(LogLevel::error, c.logged));
        const auto aside = names_containing(folder.path(), "corrupt");
        // The file has already been moved when open returns. Left in place, it would be lost to
        // the next save, which replaces the main file with values taken from the older backup.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(log.contains(LogLevel::error, "kept it as"));

        store.set_int("music volume", 10);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        EXPECT_EQ(read_bytes(folder.path() / aside[0]), newest) << "the newest values survive the save";
        EXPECT_EQ(PrefStore::open(folder.path()).get_int("music volume"), 10);
    }
}

TEST_F(PrefStoreUnreadable, UnmovableUnreadableFileIsNeverWrittenOver) {
    copy_fixture("newer_main", dir_.path());
    const std::string newest = read_bytes(main_file());
    LogCapture log;
    // Reading and moving both fail, so the file can be neither used nor set aside. Refusing to
    // save is the way left to keep its values.
    auto store = PrefStore::open(dir_.path(), unreadable_main(main_file(), EIO, EACCES));
    EXPECT_TRUE(log.contains(LogLevel::error, "no save will write over it"));
    EXPECT_TRUE(names_containing(dir_.path(), "corrupt").empty());

    store.set_int("best level", 4);
    const auto refused = store.save_now_and_wait();
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("will not write over " + main_file().string()), std::string::npos) << refused.error;
    EXPECT_EQ(read_bytes(main_file()), newest);
    EXPECT_TRUE(store.dirty());
    // The refusal comes without leaving a temporary file behind.
    EXPECT_TRUE(names_containing(dir_.path(), ".tmp").empty());

    // Readable again (the disk recovered): it becomes the backup as usual.
    store.set_file_fault_hook(nullptr);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    EXPECT_EQ(read_bytes(backup_file()), newest);
}

TEST_F(PrefStoreUnreadable, FileThatTurnsUnreadableWhileTheGameRunsIsKeptAside) {
    auto store = PrefStore::open(dir_.path());
    store.set_int("a", 1);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    const std::string first = read_bytes(main_file());
    // The hook is made after the first save, so it holds the inode of the file with a=1 and not of
    // the one the next save writes.
    store.set_file_fault_hook(unreadable_main(main_file(), EIO, 0));
    store.set_int("a", 2);
    LogCapture log;
    // The save has to check the file it is about to replace and cannot read it. It does not become
    // the backup but is moved aside, and the save goes on; nothing in memory is lost, so a warning
    // is enough.
    ASSERT_TRUE(store.save_now_and_wait().ok);
    EXPECT_TRUE(log.contains(LogLevel::warning, "cannot be read"));
    const auto aside = names_containing(dir_.path(), "corrupt");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_bytes(dir_.path() / aside[0]), first);
}

TEST_F(PrefStoreUnreadable, CrLfFileIsReadWhenItsChecksumHoldsAndDamagedOtherwise) {
    struct Case {
        const char* fixture;
        std::int32_t volume;  // what the store starts with
        LogLevel level;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"crlf", 40, LogLevel::warning, "lines ending in CR LF but passes its check"},
        {"crlf_edited", 80, LogLevel::error, "is damaged (damaged: its lines end in CR LF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempFolder folder;
        copy_fixture(c.fixture, folder.path());
        const std::string original = read_bytes(folder.path() / "prefs.dat");
        LogCapture log;
        auto store = PrefStore::open(folder.path());
        EXPECT_EQ(store.get_int("music volume"), c.volume);
        EXPECT_TRUE(log.contains(c.level, c.logged));
        EXPECT_FALSE(log.contains("unsupported"));
        const auto aside = names_containing(folder.path(), "corrupt");
        // The file is set aside in both cases, even when its values were accepted, so the bytes as
        // they were found are kept.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read_bytes(folder.path() / aside[0]), original);
    }
    EXPECT_NE(pref_file::decode("crane-prefs 1\r\nkeys 0\r\n").error.find("CR LF"), std::string::npos);
}

// Everything the decoder takes, the writer writes back byte for byte.
TEST(PrefStoreFile, DecodedFilesEncodeToTheSameBytes) {
    for (const char* name : {"newer_main/prefs.dat", "newer_main/prefs.dat.bak"}) {
        const std::string text = read_bytes(fixture(name));
        const auto decoded = pref_file::decode(text);
        ASSERT_TRUE(decoded.ok) << name << ": " << decoded.error;
        // Reading and writing back must agree to the byte. This catches a change of format on
        // either side, even one that would still read its own files.
        EXPECT_EQ(pref_file::encode(decoded.values), text) << name;
    }
    // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int.
    // The second key joins a control byte, DEL, line breaks, a tab, a backslash and an equals
    // sign.
    const PrefValues odd = {{"", 0}, {"\x01\x7f\n\r\t\\=", -2147483647 - 1}, {"\xc3\xa9t\xc3\xa9", 2147483647}};
    const std::string text = pref_file::encode(odd);
    const auto decoded = pref_file::decode(text);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.values, odd);
    EXPECT_EQ(pref_file::encode(decoded.values), text);
}

using PrefStoreSharedFolder = PrefStoreTest;

TEST_F(PrefStoreSharedFolder, SecondGameReadsButNeverSaves) {
    auto first = PrefStore::open(dir_.path());
    EXPECT_TRUE(first.holds_folder());
    first.set_int("a", 1);
    ASSERT_TRUE(first.save_now_and_wait().ok);
    const std::string saved = read_bytes(main_file());

    // The first game is in the middle of its next write when the second starts.
    WriterGate gate;
    // Holds the first game's next write before it makes a file, so what the second game finds on
    // disk is known.
    first.set_save_fault_hook(gate.hook());
    first.set_int("a", 2);
    SaveResult first_outcome;
    first.save_now([&](const SaveResult& r) { first_outcome = r; });
    gate.wait_for_arrivals(1);

    {
        LogCapture log;
        auto second = PrefStore::open(dir_.path());
        EXPECT_FALSE(second.holds_folder());
        EXPECT_TRUE(log.contains(LogLevel::warning, "another game is using " + dir_.path().string()));
        // The write of 2 is still held at the gate, so the file says 1. A second game can read the
        // folder although it may not save there.
        EXPECT_EQ(second.get_int("a"), 1);
        second.set_int("a", 9);
        const auto refused = second.save_now_and_wait();
        EXPECT_FALSE(refused.ok);
        EXPECT_NE(refused.error.find("another game is using"), std::string::npos) << refused.error;
        EXPECT_TRUE(second.dirty());
        for (int i = 0; i < 100; ++i) second.tick(1.0 / 60);  // its autosave tries, and is refused
        second.save_at_quit();
        EXPECT_EQ(read_bytes(main_file()), saved);
    }
    gate.open();
    first.wait_for_saves();
    EXPECT_TRUE(first_outcome.ok) << first_outcome.error;
    first.set_save_fault_hook(nullptr);
    EXPECT_EQ(PrefStore::open(dir_.path()).get_int("a"), 2);
}

TEST_F(PrefStoreSharedFolder, AnotherProcessHoldingTheFolderLocksUsOut) {
    // ready carries the child's answer. Nothing is ever written to stop: closing it is the signal
    // for the child to leave.
    int ready[2], stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::set_console(false);
        ::close(ready[0]);
        ::close(stop[1]);
        auto store = PrefStore::open(dir_.path());
        char byte = store.holds_folder() ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1) ::_exit(5);
        // Blocks until the parent closes its end of stop, when read returns 0. The child closed
        // its own copy of that end above; with it open, this read would never finish.
        while (::read(stop[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    {
        auto locked_out = PrefStore::open(dir_.path());
        // The holder is another process, so a flag kept in this program's memory would not be
        // enough; the system has to know the lock.
        EXPECT_FALSE(locked_out.holds_folder());
    }
    ::close(stop[1]);
    int status = 0;
    // The lock lasts as long as the child, so the child has to be gone before the folder is opened
    // again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    // The child left through _exit, which runs no destructor for its store. The folder is free
    // because the system released the lock.
    EXPECT_TRUE(PrefStore::open(dir_.path()).holds_folder()) << "the lock goes with the process";
}

TEST_F(PrefStoreSharedFolder, TemporaryNamesAreUniquePerSave) {
    auto store = PrefStore::open(dir_.path());
    std::vector<std::string> seen;
    store.set_save_fault_hook([&](SaveStep s) {
        // At this step the new file is complete but still has its temporary name, so this is the
        // moment to read the name.
        if (s == SaveStep::replace) {
            const auto temps = names_containing(dir_.path(), ".tmp");
            seen.insert(seen.end(), temps.begin(), temps.end());
        }
        return 0;
    });
    for (int i = 0; i < 3; ++i) {
        store.set_int("a", i);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    // Three saves give three names, one at each replace: by then no temporary name of the backup
    // is left either.
    ASSERT_EQ(seen.size(), 3u);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    // The process id keeps two games that use the same folder from choosing the same temporary
    // name.
    EXPECT_NE(seen[0].find(std::to_string(::getpid())), std::string::npos) << seen[0];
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
    store.set_int("a", 1);
    // 150 s at 60 frames a second, letting each autosave finish before the next frame.
    for (int frame = 0; frame < 150 * 60; ++frame) {
        store.tick(1.0 / 60);
        if (store.save_pending()) store.wait_for_saves();
    }
    // 150 s hold 50 intervals of 3 s. As frame times do not add up exactly, the last attempt may
    // fall just outside, so 49 will do.
    EXPECT_GE(attempts, 49);
    EXPECT_EQ(error_lines(log), 3u) << "at 3 s, 63 s and 123 s";
    // Between the reports at 3 s and 63 s lie about 19 more failures, at 6 s up to 60 s. The later
    // report mentions them together instead of giving each a line.
    EXPECT_TRUE(log.contains(LogLevel::error, "more failed saves since the last report"));

    // A success ends the run of failures: the next one is news again.
    read_only = false;
    store.set_int("a", 2);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    read_only = true;
    store.set_int("a", 3);
    EXPECT_FALSE(store.save_now_and_wait().ok);
    // About 27 s have passed since the report at 123 s, so the minute is not over. The fourth line
    // appears because the save that worked in between ended that run of failures.
    EXPECT_EQ(error_lines(log), 4u);
}

}  // namespace
}  // namespace crane
