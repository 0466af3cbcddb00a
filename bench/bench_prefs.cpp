// Preference store speed: a save of 500 changed keys with every flush included.
// Runs in the system temp folder; where that is a RAM disk the flushes cost nothing,
// so point TMPDIR at real storage to measure a device.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int key_count = 500;
constexpr const char* save_benchmark = "save_now_500_changed_keys";
bool save_failed = false;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "crane-prefs-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Names shaped like real settings, so escaping and sorting do their usual work.
std::vector<std::string> make_keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < key_count; ++i) keys.push_back("yard " + std::to_string(i % 17) + "/crane=" + std::to_string(i));
    return keys;
}

// A store that has been saved once, so each save also refreshes the backup.
crane::PrefStore saved_store(const fs::path& folder, const std::vector<std::string>& keys) {
    auto store = crane::PrefStore::open(folder);
    for (const auto& k : keys) store.set_int(k, 0);
    (void)store.save_now();
    return store;
}

void change_all(crane::PrefStore& store, const std::vector<std::string>& keys, std::int32_t round) {
    for (std::size_t i = 0; i < keys.size(); ++i) store.set_int(keys[i], round * 1000 + static_cast<std::int32_t>(i));
}

void save_now_500_changed_keys(benchmark::State& state) {
    ScratchFolder folder;
    const auto keys = make_keys();
    auto store = saved_store(folder.path(), keys);
    std::int32_t round = 1;
    for (auto _ : state) {
        state.PauseTiming();
        change_all(store, keys, round++);
        state.ResumeTiming();
        if (!store.save_now().ok) {
            save_failed = true;
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(save_now_500_changed_keys)->Unit(benchmark::kMillisecond)->UseRealTime();

void open_500_keys(benchmark::State& state) {
    ScratchFolder folder;
    const auto keys = make_keys();
    { auto store = saved_store(folder.path(), keys); }
    for (auto _ : state) {
        auto store = crane::PrefStore::open(folder.path());
        benchmark::DoNotOptimize(store.size());
    }
}
BENCHMARK(open_500_keys)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the per-iteration wall time of the save benchmark for the RESULT line.
class SaveTimeReporter : public benchmark::ConsoleReporter {
public:
    // No colour: a colour reset would stand in front of the RESULT lines that follow.
    SaveTimeReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                run.benchmark_name().rfind(save_benchmark, 0) == 0)
                save_ms_.push_back(run.GetAdjustedRealTime() * to_ms(run.time_unit));
        ConsoleReporter::ReportRuns(runs);
    }
    // Median over repetitions; negative when the benchmark did not run.
    double save_ms() {
        if (save_ms_.empty()) return -1.0;
        std::sort(save_ms_.begin(), save_ms_.end());
        return save_ms_[save_ms_.size() / 2];
    }

private:
    static double to_ms(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond: return 1e-6;
            case benchmark::kMicrosecond: return 1e-3;
            case benchmark::kMillisecond: return 1.0;
            case benchmark::kSecond: return 1e3;
        }
        return 1.0;
    }
    std::vector<double> save_ms_;
};

// Used when a filter left the save benchmark out, so the RESULT line is always real.
double time_fixed_saves(int runs) {
    ScratchFolder folder;
    const auto keys = make_keys();
    auto store = saved_store(folder.path(), keys);
    std::chrono::steady_clock::duration total{};
    for (int r = 1; r <= runs; ++r) {
        change_all(store, keys, r);
        const auto start = std::chrono::steady_clock::now();
        if (!store.save_now().ok) return -1.0;
        total += std::chrono::steady_clock::now() - start;
    }
    return std::chrono::duration<double, std::milli>(total).count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SaveTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double ms = save_failed ? -1.0 : reporter.save_ms();
    if (ms < 0 && !save_failed) ms = time_fixed_saves(50);
    if (ms < 0) {
        std::printf("RESULT prefs_save_500_keys failed\n");
        return 1;
    }
    std::printf("RESULT prefs_save_500_keys %.3f ms\n", ms);
    return 0;
}
