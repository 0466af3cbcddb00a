// Our frame (sync, step, contact delivery to a behaviour, the rays) against bare Bullet
// loops doing the same work on the bridge-like world of bridge_bench_world.h, all in
// the same run: three layouts of our scene, the hook crossing the whole deck (its path
// reaches every tenth piece) and crossing only its first 1,000 pieces (the same path
// and hits at every size). Every run times whole periods of the hook's path, after the
// broadphase has settled, and prints what it saw so the loops can be seen to agree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bridge_bench_world.h"
#include "bench/result_reporter.h"
#include "engine/core/log.h"

namespace crane::bench {

CRANE_CLASS(BenchHookListener)

namespace {

const int sizes[] = {1000, 10000, 50000};
const Layout layouts[] = {Layout::own_root, Layout::shared_root, Layout::piece_roots};
// Bullet's defaults update 50,000 bounds a step: minutes for one crossing, and no
// figure the goals look at.
constexpr int naive_max_pieces = 10000;
constexpr long long near_start_frames = 3000;

std::map<std::string, BridgeCounts> g_counts;

const char* path_name(HookPath p) { return p == HookPath::crossing ? "crossing" : "near_start"; }

// Whole periods of the hook's path, so every loop does the same work.
long long timed_frames(HookPath path, int pieces) {
    const long long least = path == HookPath::near_start ? near_start_frames : 2000;
    const long long period = hook_period(path, pieces);
    return (least + period - 1) / period * period;
}

std::string our_name(HookPath path, Layout layout, int pieces) {
    return std::string("ours/") + path_name(path) + "/" + layout_name(layout) + "/" + std::to_string(pieces);
}
std::string bare_name(HookPath path, bool best, int pieces) {
    return std::string(best ? "bare_best/" : "bare_naive/") + path_name(path) + "/" + std::to_string(pieces);
}

template <class W>
void run(benchmark::State& state, W& w, const std::string& name) {
    w.settle();
    for (auto _ : state) w.run_frame();
    g_counts[name] = w.counts;
    state.counters["hits"] = static_cast<double>(w.counts.hits);
    state.counters["enters"] = static_cast<double>(w.counts.enters);
    state.counters["contacts"] = static_cast<double>(w.counts.contacts);
}

void register_all() {
    for (HookPath path : {HookPath::crossing, HookPath::near_start}) {
        for (int n : sizes) {
            if (path == HookPath::near_start && n == 1000) continue;
            const long long frames = timed_frames(path, n);
            for (Layout layout : layouts) {
                const std::string name = our_name(path, layout, n);
                benchmark::RegisterBenchmark(name.c_str(),
                                             [=](benchmark::State& s) {
                                                 OurBridgeWorld w(n, layout, path);
                                                 run(s, w, name);
                                             })
                    ->Iterations(frames)
                    ->Unit(benchmark::kMicrosecond);
            }
            for (bool best : {true, false}) {
                if (!best && (n > naive_max_pieces || path == HookPath::near_start)) continue;
                const std::string name = bare_name(path, best, n);
                benchmark::RegisterBenchmark(name.c_str(),
                                             [=](benchmark::State& s) {
                                                 BareBridgeWorld w(n, best, path);
                                                 run(s, w, name);
                                             })
                    ->Iterations(frames)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
}

}  // namespace
}  // namespace crane::bench

int main(int argc, char** argv) {
    using namespace crane::bench;
    crane::Log::set_console(false);
    register_all();
    // Repeated and interleaved, so that the loops compared meet the same load.
    if (!start_repeated(argc, argv, 5, true)) return 1;
    ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto us = [&](const std::string& name) {
        const double s = reporter.seconds(name);
        return s < 0 ? -1.0 : s * 1e6;
    };
    auto ratio = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
    auto print_counts = [](const std::string& prefix, const std::string& name) {
        const auto it = g_counts.find(name);
        if (it == g_counts.end()) return;
        print_result((prefix + "_hits").c_str(), static_cast<double>(it->second.hits), "count");
        print_result((prefix + "_enters").c_str(), static_cast<double>(it->second.enters), "count");
        print_result((prefix + "_contacts").c_str(), static_cast<double>(it->second.contacts), "count");
    };
    for (HookPath path : {HookPath::crossing, HookPath::near_start}) {
        const std::string p = std::string("physics_bridge_") + path_name(path) + "_";
        for (int n : sizes) {
            const std::string size = std::to_string(n);
            const std::string best_name = bare_name(path, true, n);
            if (reporter.seconds(best_name) < 0) continue;
            const double best = us(best_name);
            print_result((p + size + "_bullet_best_frame").c_str(), best, "us");
            print_counts(p + size + "_bullet_best", best_name);
            const std::string naive_name = bare_name(path, false, n);
            if (reporter.seconds(naive_name) >= 0) {
                print_result((p + size + "_bullet_naive_frame").c_str(), us(naive_name), "us");
                print_result((p + size + "_naive_over_best").c_str(), ratio(us(naive_name), best), "x");
            }
            for (Layout layout : layouts) {
                const std::string name = our_name(path, layout, n);
                const std::string q = p + size + "_" + layout_name(layout);
                print_result((q + "_our_frame").c_str(), us(name), "us");
                print_result((q + "_ours_over_best").c_str(), ratio(us(name), best), "x");
                print_counts(q + "_our", name);
                const auto ours = g_counts.find(name), bare = g_counts.find(best_name);
                if (ours != g_counts.end() && bare != g_counts.end())
                    print_result((q + "_counts_agree").c_str(), ours->second == bare->second ? 1.0 : 0.0, "bool");
            }
        }
        // Growth from 10,000 to 50,000 pieces: ours should grow no faster than the best loop.
        auto growth = [&](const std::string& a, const std::string& b) { return ratio(us(b), us(a)); };
        print_result((p + "best_growth_10000_to_50000").c_str(),
                     growth(bare_name(path, true, 10000), bare_name(path, true, 50000)), "x");
        for (Layout layout : layouts)
            print_result((p + layout_name(layout) + "_our_growth_10000_to_50000").c_str(),
                         growth(our_name(path, layout, 10000), our_name(path, layout, 50000)), "x");
    }
    return 0;
}
