/*
 * Lets a test look at a store from both sides, the raw bytes on disk and the values its interface
 * gives back, and hold a background write while the test goes on. A test installs the gate's hook,
 * asks for a save, waits for the arrival, changes or checks the store, then calls open() to let
 * the write finish. Test and writer share the gate's state under one mutex, and one condition
 * variable signals in both directions.
 */
#pragma once
// What the store's tests share: a scratch folder per test, byte-level file access and a
// writer that can be held at the start of a write.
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
#include "tests/harness/temp_folder.h"

namespace crane::prefs_test {

namespace fs = std::filesystem;

using test::TempFolder;

inline std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a missing file and an empty one
    // look the same here.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> names_containing(const fs::path& folder, std::string_view fragment) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(fragment) != std::string::npos)
            out.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets a test compare the list with a fixed one.
    std::sort(out.begin(), out.end());
    return out;
}

inline std::size_t error_lines(const LogCapture& log) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.level == LogLevel::error;
    return n;
}

inline PrefValues contents(const PrefStore& store) {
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

    TempFolder dir_;
};

// Holds the writer at the start of each write until opened, counting the writes that
// reach it.
class WriterGate {
public:
    SaveFaultHook hook() {
        // The hook keeps a pointer to this gate, so the gate must outlive every write that calls
        // it.
        return [this](SaveStep s) {
            if (s != SaveStep::create_temp) return 0;
            std::unique_lock lock(mutex_);
            ++arrived_;
            writer_thread_ = std::this_thread::get_id();
            changed_.notify_all();
            // Waiting releases the mutex, so the test can still read the count and call open().
            // Nothing closes the gate again: later writes are counted and pass straight through.
            changed_.wait(lock, [&] { return open_; });
            return 0;
        };
    }
    void wait_for_arrivals(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return arrived_ >= n; });
    }
    void open() {
        std::lock_guard lock(mutex_);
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

}  // namespace crane::prefs_test
