// Preference store speed. A save of 500 changed keys: what save_now costs the game
// thread, and apart from it the write itself (handed over, written, flushed, renamed,
// the outcome back). And a bridge mission's frames while its win saves against its
// frames that do not save, in one run: shown in a window (Xvfb and Mesa's software
// renderer, started here) as a player sees them, and headless, the game's work alone.
// Runs in the system temp folder; where that is a RAM disk the flushes cost nothing,
// so point TMPDIR at real storage to measure a device.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "bench/result_reporter.h"
#include "bench/scratch_folder.h"
#include "bridge/progress_keys.h"
#include "engine/core/game_profile.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/host/game_view.h"
#include "engine/render/gl_headers.h"
#include "tools/virtual_display/xvfb_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int key_count = 500;
bool save_failed = false;

using crane::bench::ScratchFolder;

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
    (void)store.save_now_and_wait();
    return store;
}

void change_all(crane::PrefStore& store, const std::vector<std::string>& keys, std::int32_t round) {
    for (std::size_t i = 0; i < keys.size(); ++i) store.set_int(keys[i], round * 1000 + static_cast<std::int32_t>(i));
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The game thread's part: the snapshot handed over. The write is waited for untimed.
void save_now_game_thread_500_keys(benchmark::State& state) {
    ScratchFolder folder("prefs");
    const auto keys = make_keys();
    auto store = saved_store(folder.path(), keys);
    std::int32_t round = 1;
    bool ok = true;
    for (auto _ : state) {
        change_all(store, keys, round++);
        const auto start = Clock::now();
        store.save_now([&ok](const crane::SaveResult& r) { ok = ok && r.ok; });
        state.SetIterationTime(seconds_since(start));
        store.wait_for_saves();
    }
    if (!ok) {
        save_failed = true;
        state.SkipWithError("save failed");
    }
}
// A fixed count: each iteration also waits for a whole write, untimed, and the library
// would otherwise run as many as half a second of hand-overs takes.
BENCHMARK(save_now_game_thread_500_keys)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

// The write itself, with every flush: from the hand-over to the outcome back.
void save_500_keys_write(benchmark::State& state) {
    ScratchFolder folder("prefs");
    const auto keys = make_keys();
    auto store = saved_store(folder.path(), keys);
    std::int32_t round = 1;
    for (auto _ : state) {
        change_all(store, keys, round++);
        const auto start = Clock::now();
        const crane::SaveResult r = store.save_now_and_wait();
        state.SetIterationTime(seconds_since(start));
        if (!r.ok) {
            save_failed = true;
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(save_500_keys_write)->Unit(benchmark::kMillisecond)->UseManualTime();

void open_500_keys(benchmark::State& state) {
    ScratchFolder folder("prefs");
    const auto keys = make_keys();
    { auto store = saved_store(folder.path(), keys); }
    for (auto _ : state) {
        auto store = crane::PrefStore::open(folder.path());
        benchmark::DoNotOptimize(store.size());
    }
}
BENCHMARK(open_500_keys)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------------------ a mission's frames

struct MissionFrames {
    double quiet_us = -1;   // median frame that does not save
    double saving_us = -1;  // median frame in which the win saves
    double after_us = -1;   // median frame while that write is still under way
};

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The last level of the base location's last bridge (its most built), the crane slewing
// and the hook going down, its store holding 500 keys besides the game's.
bool enter_mission(crane::World& w) {
    crane::PrefStore& prefs = w.prefs();
    for (const auto& k : make_keys()) prefs.set_int(k, 1);
    prefs.set_int("ChosenLocation", 0);
    prefs.set_int("ChosenBridge", 6);
    prefs.set_int("ChosenLevel", 13);
    prefs.save_at_quit();
    if (!w.load_scene_now(1).ok) return false;
    w.axes().set("Horizontal2", 0.6f);
    w.axes().set("VerticalHookPosition", -0.3f);
    return true;
}

// Blocks of frames that do not save alternate with blocks whose first frame records a
// win and saves, as a mission's win does.
template <class Frame>
MissionFrames time_frames(crane::World& w, Frame frame, int rounds, int block) {
    crane::PrefStore& prefs = w.prefs();
    std::vector<double> quiet, saving, after;
    for (int r = 0; r < rounds; ++r) {
        // The crane turns back and forth so the frames keep their work.
        w.axes().set("Horizontal2", r % 2 ? -0.6f : 0.6f);
        for (int i = 0; i < block; ++i) {
            const auto start = Clock::now();
            frame();
            quiet.push_back(seconds_since(start) * 1e6);
        }
        for (int i = 0; i < block; ++i) {
            const auto start = Clock::now();
            if (i == 0) {
                crane::progress_keys::record_win(prefs, 0, 6, 13);
                prefs.save_now();
            }
            const bool writing = i > 0 && prefs.save_pending();
            frame();
            const double us = seconds_since(start) * 1e6;
            if (i == 0)
                saving.push_back(us);
            else if (writing)
                after.push_back(us);
        }
        prefs.wait_for_saves();
    }
    return {median(quiet), median(saving), median(after)};
}

// Headless: the game's own work alone, a world frame of 1/60 s.
MissionFrames headless_mission_frames() {
    ScratchFolder folder("prefs");
    crane::Options o;
    o.game = "bridge";
    o.headless = true;
    o.data_dir = folder.path().string();
    crane::GameSession game(o);
    if (!game.start() || !enter_mission(game.world())) return {};
    crane::World& w = game.world();
    for (int i = 0; i < 120; ++i) w.run_frame(1.0 / 60.0);
    return time_frames(w, [&] { w.run_frame(1.0 / 60.0); }, 40, 30);
}

// In a 1280 x 720 window under Mesa's software renderer, drawing and showing included:
// the frame a player waits for.
MissionFrames shown_mission_frames(std::string& error) {
    crane::test::XvfbDisplay display;
    if (!display.start(error)) return {};
    ScratchFolder folder("prefs");
    const fs::path assets = fs::path(CRANE_SOURCE_DIR) / "assets";
    auto prof = crane::load_game_profile("bridge", assets);
    if (!prof.ok) {
        error = prof.error;
        return {};
    }
    MissionFrames out;
    {
        crane::World w;
        w.set_prefs(std::make_unique<crane::PrefStore>(crane::PrefStore::open(folder.path())));
        w.set_profile(std::move(prof.profile));
        if (!enter_mission(w)) {
            error = "the mission scene did not load";
            return {};
        }
        crane::host::GameView view(w, assets);
        crane::host::WindowSettings settings;
        settings.vsync = false;
        if (const crane::Result opened = view.open(settings, true); !opened) {
            error = opened.error;
            return {};
        }
        for (int i = 0; i < 40; ++i) view.frame();  // starts, fonts, resting batches
        out = time_frames(
            w,
            [&] {
                view.frame();
                glFinish();
            },
            20, 15);
        w.prefs().save_at_quit();
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    if (!crane::bench::start_repeated(argc, argv, 3, false)) return 1;
    crane::bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    using crane::bench::print_result;
    if (save_failed) {
        std::printf("RESULT prefs_save_500_keys failed\n");
        return 1;
    }
    auto ms = [&](const char* name) {
        const double s = reporter.seconds(name);
        return s < 0 ? -1.0 : s * 1e3;
    };
    print_result("prefs_save_now_game_thread_500_keys", ms("save_now_game_thread_500_keys"), "ms");
    print_result("prefs_save_500_keys", ms("save_500_keys_write"), "ms");
    print_result("prefs_open_500_keys", ms("open_500_keys"), "ms");
    const MissionFrames headless = headless_mission_frames();
    print_result("prefs_headless_mission_frame_quiet", headless.quiet_us, "us");
    print_result("prefs_headless_mission_frame_saving", headless.saving_us, "us");
    print_result("prefs_headless_mission_frame_while_writing", headless.after_us, "us");
    crane::test::use_software_rendering();
    std::string error;
    const MissionFrames shown = shown_mission_frames(error);
    if (!error.empty()) std::fprintf(stderr, "bench_prefs: shown mission: %s\n", error.c_str());
    print_result("prefs_mission_frame_quiet", shown.quiet_us, "us");
    print_result("prefs_mission_frame_saving", shown.saving_us, "us");
    print_result("prefs_mission_frame_while_writing", shown.after_us, "us");
    print_result("prefs_mission_frame_saving_over_quiet",
                 shown.quiet_us > 0 && shown.saving_us >= 0 ? shown.saving_us / shown.quiet_us : -1.0, "x");
    print_result("prefs_mission_frame_writing_over_quiet",
                 shown.quiet_us > 0 && shown.after_us >= 0 ? shown.after_us / shown.quiet_us : -1.0, "x");
    return 0;
}
