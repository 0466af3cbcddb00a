// Scene loading and the per-frame cost of behaviours.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "bench/result_reporter.h"
#include "bench/scratch_folder.h"
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {
namespace {

// Times two costs of a generated scene of 2000 objects: reading it from a JSON file into a world,
// and running one frame of its behaviours. The three behaviours register their fields by name
// through describe, and write_scene emits components with the same type and field names, so the
// two must change together. Each benchmark writes its own scene file before its timed loop, and
// main then turns the reported seconds into two result lines.
struct BenchSpin : Behaviour {
    float speed = 1;
    float angle = 0;
    void on_frame() override { angle += speed * static_cast<float>(world().time().frame_delta); }
    static void describe(ClassBuilder<BenchSpin>& c) { c.field("speed", &BenchSpin::speed); }
};
CRANE_CLASS(BenchSpin)

struct BenchLink : Behaviour {
    Handle<SceneObject> next;
    std::vector<float> weights;
    static void describe(ClassBuilder<BenchLink>& c) { c.field("next", &BenchLink::next).field("weights", &BenchLink::weights); }
};
CRANE_CLASS(BenchLink)

struct BenchTag : Behaviour {
    std::string label;
    Vec3 offset{0};
    bool flag = false;
    static void describe(ClassBuilder<BenchTag>& c) {
        c.field("label", &BenchTag::label).field("offset", &BenchTag::offset).field("flag", &BenchTag::flag);
    }
};
CRANE_CLASS(BenchTag)

std::filesystem::path write_scene(const bench::ScratchFolder& folder, int objects) {
    nlohmann::json doc;
    // Assigning an array explicitly keeps "objects" an empty array, not null, when the count is
    // zero.
    auto& list = doc["objects"] = nlohmann::json::array();
    for (int i = 0; i < objects; ++i) {
        const std::string name = "Object" + std::to_string(i);
        // The links form a ring, mostly naming an object that comes later in the file: with 2000
        // objects, Object0 points to Object1 and Object1999 wraps to Object0. Object9 gets speed
        // 1.0 + 9 % 7 = 3 and flag false.
        list.push_back({{"name", name},
                        {"position", {i * 0.5, 1.0, -i * 0.25}},
                        {"rotation", {0, i % 360, 0}},
                        {"components",
                         {{{"type", "BenchSpin"}, {"speed", 1.0 + i % 7}},
                          {{"type", "BenchLink"}, {"next", "Object" + std::to_string((i + 1) % objects)}, {"weights", {1, 2, 3}}},
                          {{"type", "BenchTag"}, {"label", name}, {"offset", {1, 2, 3}}, {"flag", i % 2 == 0}}}}});
    }
    const auto file = folder.path() / ("scene-" + std::to_string(objects) + ".json");
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(file) << doc.dump();
    return file;
}

void BM_LoadScene2000(benchmark::State& state) {
    const bench::ScratchFolder folder("engine");
    const auto file = write_scene(folder, 2000);
    World world;
    for (auto _ : state) {
        auto r = world.load_scene_file_now(file, "bench");
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(world.roots().size());
    }
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

void BM_Frame2000Behaviours(benchmark::State& state) {
    const bench::ScratchFolder folder("engine");
    const auto file = write_scene(folder, 2000);
    World world;
    auto r = world.load_scene_file_now(file, "bench");
    if (!r.ok) state.SkipWithError(r.error.c_str());
    // Runs ahead of the timed loop so one-off start work stays out of the measurement.
    world.run_frame(0.0);  // starts
    // Frames without physics steps: the behaviours' own cost.
    world.time().physics_step = 1e9;
    for (auto _ : state) world.run_frame(1.0 / 60.0);
}
BENCHMARK(BM_Frame2000Behaviours)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crane

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    benchmark::Initialize(&argc, argv);
    crane::bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The lookup key is the benchmark function's name, so renaming one means changing it here too.
    const double load = reporter.seconds("BM_LoadScene2000");
    const double frame = reporter.seconds("BM_Frame2000Behaviours");
    // A negative value means no timing and passes through unscaled; otherwise 0.25 s prints as 250
    // ms.
    crane::bench::print_result("engine_load_2000_objects", load < 0 ? load : load * 1e3, "ms");
    crane::bench::print_result("engine_frame_2000_behaviours", frame < 0 ? frame : frame * 1e3, "ms");
    return 0;
}
