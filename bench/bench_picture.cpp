// Decoding a downloaded picture: the game's decoder (libspng, libjpeg-turbo under limits)
// beside stb_image on the same banner-sized pictures, the memory the worst hostile
// pictures cost it, and how soon a decode in flight stops once called off.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/result_reporter.h"
#include "engine/core/picture.h"
#include "engine/net/download_settings.h"
#include "engine/net/picture_decoder.h"
#include "engine/render/stb_libraries.h"
#include "tools/picture_maker/picture_maker.h"

namespace crane {
namespace {

// A banner as the publisher's server sends it.
constexpr int banner_w = 1024, banner_h = 512;

const std::string& banner_png() {
    static const std::string s = picture_maker::detailed_png_bytes(banner_w, banner_h);
    return s;
}
const std::string& banner_jpeg() {
    static const std::string s = picture_maker::detailed_jpeg_bytes(banner_w, banner_h);
    return s;
}

void ours(benchmark::State& state, const std::string& bytes) {
    const PictureLimits limits = DownloadSettings{}.picture_limits();
    for (auto _ : state) {
        auto p = decode_picture(bytes, limits);
        if (!p) state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(p);
    }
}

// What the game did before: stb to RGB, then widened to opaque RGBA.
void stb(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        unsigned char* rgb = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                   static_cast<int>(bytes.size()), &w, &h, &n, 3);
        if (!rgb) {
            state.SkipWithError("stb did not decode the picture");
            break;
        }
        Picture p;
        p.width = w;
        p.height = h;
        const std::size_t count = std::size_t(w) * std::size_t(h);
        p.rgba.resize(count * 4);
        for (std::size_t i = 0; i < count; ++i) {
            p.rgba[i * 4 + 0] = rgb[i * 3 + 0];
            p.rgba[i * 4 + 1] = rgb[i * 3 + 1];
            p.rgba[i * 4 + 2] = rgb[i * 3 + 2];
            p.rgba[i * 4 + 3] = 255;
        }
        stbi_image_free(rgb);
        benchmark::DoNotOptimize(p);
    }
}

void BM_PngOurs(benchmark::State& s) { ours(s, banner_png()); }
void BM_PngStb(benchmark::State& s) { stb(s, banner_png()); }
void BM_JpegOurs(benchmark::State& s) { ours(s, banner_jpeg()); }
void BM_JpegStb(benchmark::State& s) { stb(s, banner_jpeg()); }
BENCHMARK(BM_PngOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngStb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegStb)->Unit(benchmark::kMillisecond);

long rss_kb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The most memory one decode of `make()`'s picture adds, in MB, measured in a child
// process of its own so nothing else this program did is counted; -1 if it failed.
template <class Make>
double decode_peak_mb(Make make) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(pipe_fds[0]);
        const std::string bytes = make();
        // Making the picture freed memory the decode would otherwise reuse unseen.
        malloc_trim(0);
        const long before = rss_kb();
        auto p = decode_picture(bytes, DownloadSettings{}.picture_limits());
        benchmark::DoNotOptimize(p);
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const double mb = double(std::max(0L, u.ru_maxrss - before)) / 1024.0;
        if (write(pipe_fds[1], &mb, sizeof mb) != sizeof mb) _exit(1);
        _exit(0);
    }
    close(pipe_fds[1]);
    double mb = -1;
    if (read(pipe_fds[0], &mb, sizeof mb) != sizeof mb) mb = -1;
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? mb : -1;
}

// From the moment another thread sets the abandon flag to decode_picture's return, in
// milliseconds; the worst of a few tries on a picture that would take minutes.
double abandon_ms() {
    const std::string endless = picture_maker::progressive_jpeg_with_empty_scans(2048, 2048, 208000);
    PictureLimits limits;
    limits.max_scans = 1000000;
    limits.max_seconds = 600;
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
        std::atomic<bool> abandon{false};
        std::atomic<std::chrono::steady_clock::rep> returned{0};
        std::thread decoder([&] {
            decode_picture(endless, limits, nullptr, &abandon);
            returned = std::chrono::steady_clock::now().time_since_epoch().count();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 40 * i));
        const auto set_at = std::chrono::steady_clock::now();
        abandon = true;
        decoder.join();
        const std::chrono::steady_clock::time_point end{std::chrono::steady_clock::duration(returned.load())};
        worst = std::max(worst, std::chrono::duration<double, std::milli>(end - set_at).count());
    }
    return worst;
}

}  // namespace
}  // namespace crane

int main(int argc, char** argv) {
    using namespace crane;
    // Memory first, before the timed loops have grown this process.
    struct Hostile {
        const char* name;
        std::string (*make)();
    };
    const Hostile hostile[] = {
        {"picture_peak_png_inflating_2gb", [] { return picture_maker::png_inflating_to(1024, 1024, 2048ull << 20); }},
        {"picture_peak_png_1gb_chunk", [] { return picture_maker::png_claiming_chunk_length(1u << 30); }},
        {"picture_peak_jpeg_208000_scans", [] { return picture_maker::progressive_jpeg_with_empty_scans(2048, 2048, 208000); }},
        {"picture_peak_png_2048_square", [] { return picture_maker::detailed_png_bytes(2048, 2048); }},
        {"picture_peak_jpeg_2048_square", [] { return picture_maker::detailed_jpeg_bytes(2048, 2048); }},
    };
    std::vector<std::pair<const char*, double>> peaks;
    double worst_peak = -1;
    for (const Hostile& h : hostile) {
        const double mb = decode_peak_mb(h.make);
        peaks.emplace_back(h.name, mb);
        worst_peak = std::max(worst_peak, mb);
    }
    const double abandon = abandon_ms();

    if (!bench::start_repeated(argc, argv, 5, true)) return 1;
    bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double png = reporter.seconds("BM_PngOurs"), png_stb = reporter.seconds("BM_PngStb");
    const double jpeg = reporter.seconds("BM_JpegOurs"), jpeg_stb = reporter.seconds("BM_JpegStb");
    auto ms = [](double s) { return s < 0 ? -1 : s * 1e3; };
    bench::print_result("picture_png_decode", ms(png), "ms");
    bench::print_result("picture_png_decode_stb", ms(png_stb), "ms");
    bench::print_result("picture_png_ratio", png > 0 && png_stb > 0 ? png / png_stb : -1, "ratio");
    bench::print_result("picture_jpeg_decode", ms(jpeg), "ms");
    bench::print_result("picture_jpeg_decode_stb", ms(jpeg_stb), "ms");
    bench::print_result("picture_jpeg_ratio", jpeg > 0 && jpeg_stb > 0 ? jpeg / jpeg_stb : -1, "ratio");
    for (const auto& [name, mb] : peaks) bench::print_result(name, mb, "MB");
    bench::print_result("picture_worst_hostile_peak", worst_peak, "MB");
    bench::print_result("picture_abandon_worst", abandon, "ms");
    return 0;
}
