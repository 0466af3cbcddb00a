// A bridge mission's frame, its crane flown by the autopilot (a level is played again
// when won), while four downloads run at once, beside the same frame without them, in
// one run. The downloads (kept across the level's reloads) are pictures of about a
// megabyte from a web server on 127.0.0.1; as each ends another starts, so four are
// always under way. The ratio is taken with the server paced like a mobile network; a
// second ratio, with loopback flat out (hundreds of megabytes a second decoded), shows the
// worst the machine's shared caches and memory can do.
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "bench/result_reporter.h"
#include "bench/scratch_folder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/downloads.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/stb_libraries.h"
#include "tools/autopilot/crane_pilot.h"

namespace crane {
namespace {

constexpr double step_seconds = 0.02;  // one physics step a frame
constexpr int downloads_at_once = 4;

// 600 x 600 of noise: about a megabyte as PNG, since noise does not compress.
std::string noisy_png() {
    const int w = 600, h = 600;
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
    unsigned x = 12345;
    for (auto& p : px) {
        x = x * 1103515245u + 12345u;
        p = static_cast<unsigned char>(x >> 16);
    }
    std::string out;
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), n); },
                           &out, w, h, 3, px.data(), w * 3);
    return out;
}

// Serves the picture flat out (/p.png) or paced like a good mobile network, 32 KiB every
// 20 ms: about 1.6 MB/s for each download (/paced.png).
struct PictureServer {
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> stopping{false};
    int port = 0;
    std::string picture = noisy_png();
    PictureServer() {
        server.set_keep_alive_max_count(1);
        server.Get("/p.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(picture, "image/png"); });
        server.Get("/paced.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(picture.size(), "image/png", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (stopping) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                const std::size_t n = std::min<std::size_t>(32 * 1024, picture.size() - offset);
                return sink.write(picture.data() + offset, n);
            });
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PictureServer() {
        stopping = true;
        server.stop();
        thread.join();
    }
    std::string url(bool paced) const {
        return "http://127.0.0.1:" + std::to_string(port) + (paced ? "/paced.png" : "/p.png");
    }
};

// The first level of the first bridge of the base location, entered as the menu would.
struct Mission {
    std::unique_ptr<GameSession> game;
    std::unique_ptr<CranePilot> pilot;
    bool ok = false;

    explicit Mission(const std::string& data_dir) {
        Options o;
        o.game = "bridge";
        o.headless = true;
        o.data_dir = data_dir;
        game = std::make_unique<GameSession>(o);
        ok = game->start() && restart();
    }
    bool restart() {
        pilot.reset();
        World& w = game->world();
        w.prefs().set_int("ChosenLocation", 0);
        w.prefs().set_int("ChosenBridge", 0);
        w.prefs().set_int("ChosenLevel", 0);
        if (!w.load_scene_now(1).ok) return false;
        w.run_frame(step_seconds);
        pilot = std::make_unique<CranePilot>(w);
        std::string why;
        return pilot->ready(why);
    }
};

std::size_t pictures_done = 0;

void BM_MissionFrame(benchmark::State& state) {
    // 0: no downloads; 1: four at a network's pace; 2: four as fast as loopback goes.
    const bool downloading = state.range(0) != 0;
    const bool paced = state.range(0) == 1;
    static PictureServer server;
    // Made before the mission, so it goes after it: its store may still be writing there.
    const bench::ScratchFolder folder("net");
    Mission m(folder.path().string());
    if (!m.ok) {
        state.SkipWithError("the mission did not load");
        return;
    }
    World& w = m.game->world();
    Downloads& downloads = w.system<Downloads>();
    std::vector<DownloadRef> running;
    auto top_up = [&] {
        for (auto& d : running)
            if (d->done()) {
                if (d->succeeded()) ++pictures_done;
                d = downloads.get_picture(server.url(paced), true);
            }
        while (downloading && static_cast<int>(running.size()) < downloads_at_once)
            running.push_back(downloads.get_picture(server.url(paced), true));
    };
    top_up();
    long long wins = 0;
    for (auto _ : state) {
        if (m.pilot->won()) {
            state.PauseTiming();
            ++wins;
            if (!m.restart()) {
                state.SkipWithError("the mission did not load again");
                break;
            }
            top_up();
            state.ResumeTiming();
        }
        m.pilot->step();
        w.run_frame(step_seconds);
        top_up();
    }
    state.counters["wins"] = static_cast<double>(wins);
    downloads.cancel_all();
}
BENCHMARK(BM_MissionFrame)->ArgName("downloads")->Arg(0)->Arg(1)->Arg(2)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crane

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    // Nine interleaved repetitions, the fastest of each kept: the machine is shared.
    if (!crane::bench::start_repeated(argc, argv, 9, true)) return 1;
    crane::bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double quiet = reporter.seconds("BM_MissionFrame/downloads:0");
    const double busy = reporter.seconds("BM_MissionFrame/downloads:1");
    const double flat_out = reporter.seconds("BM_MissionFrame/downloads:2");
    std::printf("pictures downloaded and decoded meanwhile: %zu\n", crane::pictures_done);
    crane::bench::print_result("net_frame_quiet", quiet < 0 ? -1 : quiet * 1e6, "us");
    crane::bench::print_result("net_frame_four_downloads", busy < 0 ? -1 : busy * 1e6, "us");
    crane::bench::print_result("net_frame_flat_out_downloads", flat_out < 0 ? -1 : flat_out * 1e6, "us");
    crane::bench::print_result("net_frame_ratio", quiet > 0 && busy > 0 ? busy / quiet : -1, "ratio");
    crane::bench::print_result("net_frame_ratio_flat_out", quiet > 0 && flat_out > 0 ? flat_out / quiet : -1, "ratio");
    return 0;
}
