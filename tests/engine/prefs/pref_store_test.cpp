/*
 * Checks which keys a store keeps apart, when a change makes it dirty, what a save leaves on disk
 * and where the default folder lies. The file tests fill a store, save with save_now_and_wait,
 * then open another store on the same folder, so what they compare has passed through the file.
 * In-memory stores serve where only the values or the dirty flag matter. ScopedEnv puts the
 * process-wide environment back after the folder test.
 */
#include "engine/prefs/pref_store.h"

#include "tests/engine/prefs/pref_store_fixture.h"

// Values, keys, the default folder and the log line at opening.

namespace crane {
inline namespace CRANE_UNIT_ID {

using namespace prefs_test;

// ---------------------------------------------------------------- values and keys

using PrefStoreValues = PrefStoreTest;

TEST_F(PrefStoreValues, OddKeysRoundTripThroughTheFile) {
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
        // Equal counts show that no two odd keys fell together, for instance a real newline and a
        // backslash followed by n.
        ASSERT_EQ(store.size(), cases.size());
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    auto reopened = PrefStore::open(dir_.path());
    EXPECT_EQ(reopened.size(), cases.size());
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_TRUE(reopened.has_key(key));
        // No case stores 777, so a key lost on the way cannot pass by returning the fallback.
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
    // The length 8 takes in the zero byte after the seven letters; a lookup that stopped at the
    // first zero would wrongly match.
    EXPECT_FALSE(store.has_key(std::string_view("present\0", 8)));
}

TEST_F(PrefStoreValues, DirtyOnlyOnRealChanges) {
    // Each change starts from a freshly saved store holding a = 1 and b = 1; size is the number of
    // keys after it. Setting a to 1 again leaves the store clean, as does deleting a key that
    // isn't there.
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> change;
        bool dirty;
        std::size_t size;
    };
    const std::vector<Case> cases = {
        {"new key", [](PrefStore& s) { s.set_int("c", 1); }, true, 3},
        {"new value", [](PrefStore& s) { s.set_int("a", 2); }, true, 2},
        {"same value", [](PrefStore& s) { s.set_int("a", 1); }, false, 2},
        {"delete present", [](PrefStore& s) { s.delete_key("a"); }, true, 1},
        {"delete absent", [](PrefStore& s) { s.delete_key("zz"); }, false, 2},
        {"delete all", [](PrefStore& s) { s.delete_all(); }, true, 0},
        {"delete all twice",
         [](PrefStore& s) {
             // The first deletion dirties the store and the save clears that, so only the second
             // deletion, on an empty store, decides the flag.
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
        EXPECT_EQ(contents(store), (PrefValues{{"keep", 1}}));
        store.delete_all();
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    EXPECT_EQ(PrefStore::open(dir_.path()).size(), 0u);
}

TEST_F(PrefStoreValues, KeysSortedAndFileIndependentOfInsertOrder) {
    // Keys sort by unsigned byte value: capitals before small letters, "a b" before "ab" because a
    // space (0x20) is below b (0x62), and the byte 0xc3 last.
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
    // The two stores hold the same values in different folders, so neither insertion order nor the
    // path may reach the file's bytes.
    EXPECT_EQ(read_bytes(main_file()), read_bytes(other.path() / "prefs.dat"));
}

TEST_F(PrefStoreValues, InMemoryStoreSavesNothing) {
    auto store = PrefStore::in_memory();
    EXPECT_TRUE(store.is_in_memory());
    EXPECT_TRUE(store.file_path().empty());
    store.set_int("a", 1);
    // With no file to write, a save still succeeds and clears the dirty flag, so callers need no
    // special case.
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
    // The move leaves first as an in-memory store: it takes the new value and reports a good save,
    // but the file now belongs to second and must keep its bytes.
    first.set_int("a", 2);  // NOLINT(bugprone-use-after-move): checking the moved-from state
    EXPECT_TRUE(first.is_in_memory());
    EXPECT_TRUE(first.save_now_and_wait().ok);
    EXPECT_EQ(read_bytes(main_file()), saved);
}

// ---------------------------------------------------------------- default folder

class ScopedEnv {
public:
    // Copies the old value, because a later setenv may invalidate the pointer getenv returned. An
    // unset variable leaves old_ empty, which the destructor turns back into unset rather than an
    // empty string. The name is kept as a pointer and must outlive the object.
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
        // Null removes the variable, while "" sets it to an empty value; the cases below need
        // both.
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefStoreDefaultFolder, FollowsXdgThenHomeThenLocal) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // XDG_DATA_HOME counts only as an absolute path: empty or relative values fall through to
    // HOME. An unset or empty HOME leaves the relative folder data/crane.
    const std::vector<Case> cases = {
        {"/xdg/data", "/home/op", "/xdg/data/crane"},
        {nullptr, "/home/op", "/home/op/.local/share/crane"},
        {"", "/home/op", "/home/op/.local/share/crane"},
        {"relative/xdg", "/home/op", "/home/op/.local/share/crane"},
        {nullptr, nullptr, "data/crane"},
        {nullptr, "", "data/crane"},
        {"/xdg/data", nullptr, "/xdg/data/crane"},
    };
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") + " HOME=" + (c.home ? c.home : "(unset)"));
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(PrefStore::default_folder("crane"), c.expected);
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
    // Capturing starts after the first store has closed, so its own opening line isn't counted.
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

}  // namespace
}  // namespace crane
