// The preference store killed with SIGKILL at random moments while a child process runs
// a script of changes and saves through the writer thread, as the game does. After each
// kill the folder is opened again: no save whose outcome came back ok may be lost, and
// the file read must hold one whole generation.
//
// Long, so it runs only when asked: ./crane soak (CRANE_SOAK=1). CRANE_SOAK_ROUNDS
// changes the number of rounds (1,000), CRANE_KILL_SEED the seed of the kill times and
// of the script.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "tests/harness/temp_folder.h"
#include "tests/harness/test_seed.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

namespace fs = std::filesystem;

constexpr int key_count = 60;

std::string gen_key(int i) { return "level " + std::to_string(i) + " best"; }

// One step of the child's script.
struct Step {
    int extra_keys;  // how many "extra" keys to hold, so the file grows and shrinks
    bool save;
    int frames;  // ticks of 1/60 s after the step
};

std::vector<Step> make_script(std::mt19937& rng) {
    std::uniform_int_distribution<int> extra(0, 40), frames(0, 3), coin(0, 3);
    std::vector<Step> script(64);
    for (auto& s : script) s = {extra(rng), coin(rng) != 0, frames(rng)};
    return script;
}

// Runs the script forever, writing the generation of each acknowledged save to ack_fd.
[[noreturn]] void run_child(const fs::path& folder, const std::vector<Step>& script, int ack_fd) {
    Log::set_console(false);
    auto store = PrefStore::open(folder);
    if (!store.holds_folder()) ::_exit(4);
    std::int32_t generation = store.get_int(gen_key(0));
    if (::write(ack_fd, &generation, sizeof generation) != sizeof generation) ::_exit(5);
    for (std::size_t i = 0;; i = (i + 1) % script.size()) {
        const Step& step = script[i];
        ++generation;
        for (int k = 0; k < key_count; ++k) store.set_int(gen_key(k), generation);
        for (int k = 0; k < 40; ++k) {
            if (k < step.extra_keys)
                store.set_int("extra " + std::to_string(k), generation);
            else
                store.delete_key("extra " + std::to_string(k));
        }
        if (step.save) {
            const std::int32_t saved = generation;
            store.save_now([saved, ack_fd](const SaveResult& r) {
                if (!r.ok) ::_exit(3);
                if (::write(ack_fd, &saved, sizeof saved) != sizeof saved) ::_exit(5);
            });
        }
        for (int f = 0; f < step.frames; ++f) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            store.tick(1.0 / 60);
        }
        store.poll_saves();
    }
}

bool holds_temp_file(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos) return true;
    return false;
}

TEST(PrefStoreKillLoop, NoAcknowledgedSaveLostNoFileTorn) {
    if (!std::getenv("CRANE_SOAK")) GTEST_SKIP() << "long: run with ./crane soak (CRANE_SOAK=1)";
    int rounds = 1000;
    if (const char* env = std::getenv("CRANE_SOAK_ROUNDS")) rounds = std::max(1, std::atoi(env));
    const test::TestSeed seed = test::test_seed("CRANE_KILL_SEED", 20270101);
    SCOPED_TRACE(seed.trace);
    std::mt19937 rng(seed.value);
    std::uniform_int_distribution<int> delay_us(0, 20000), coin(0, 1);
    const std::vector<Step> script = make_script(rng);
    Log::set_console(false);

    // The store's folder, kept when a round finds it torn or short of a save.
    const test::TempFolder dir("prefs-kill", test::TempFolder::Keep::on_failure);
    long acknowledged = 0;
    int lost = 0, torn = 0, mid_save = 0;
    std::int32_t last_seen = 0;
    for (int round = 0; round < rounds; ++round) {
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(acks[0]);
            run_child(dir.path(), script, acks[1]);
        }
        ::close(acks[1]);
        // The first number is the generation the child started from. In half the rounds
        // the clock starts then, so kills reach a fresh process's first save; in the other
        // half after its first save came back, so a slow machine still kills among saves.
        std::int32_t value = 0, started = -1, last_ack = -1;
        if (::read(acks[0], &started, sizeof started) != sizeof started) started = -1;
        const bool after_a_save = coin(rng) == 1;
        const int delay = delay_us(rng);
        if (after_a_save && ::read(acks[0], &value, sizeof value) == sizeof value) {
            last_ack = value;
            ++acknowledged;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        // A half-written file left behind: this kill landed in a save.
        mid_save += holds_temp_file(dir.path());
        for (;;) {
            const ssize_t n = ::read(acks[0], &value, sizeof value);
            if (n < 0 && errno == EINTR) continue;
            if (n != sizeof value) break;
            last_ack = value;
            ++acknowledged;
        }
        ::close(acks[0]);
        ASSERT_GE(started, 0) << "round " << round << ": the child never started";

        LogCapture log;
        auto store = PrefStore::open(dir.path());
        bool whole = store.holds_folder();
        for (const auto& line : log.lines()) whole &= line.level != LogLevel::error;
        const std::int32_t generation = store.get_int(gen_key(0), -1);
        for (int k = 0; k < key_count; ++k) whole &= store.get_int(gen_key(k), -1) == generation;
        for (const auto& key : store.keys())
            if (key.starts_with("extra ")) whole &= store.get_int(key) == generation;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            whole &= entry.path().filename().string().find("corrupt") == std::string::npos;
        torn += !whole;
        lost += generation < last_ack || generation < last_seen;
        EXPECT_TRUE(whole) << "round " << round << ": torn store (generation " << generation << ")";
        EXPECT_GE(generation, last_ack) << "round " << round << ": an acknowledged save was lost";
        if (!whole) break;  // the next rounds would start from a broken folder
        last_seen = generation;
    }
    std::printf("prefs kill loop: rounds %d, acknowledged saves %ld, kills during a save %d, lost %d, torn %d\n",
                rounds, acknowledged, mid_save, lost, torn);
    EXPECT_GT(acknowledged, rounds / 2) << "kills must land among saves, not only before them";
    EXPECT_GT(mid_save, rounds / 20) << "kills must land inside saves, not only between them";
}

}  // namespace
}  // namespace crane
