// Terrain writes: a 4 x 4-sample height window (a 4-metre crater on a 500-metre, 513-
// sample terrain) with its collider update, against a rewrite of the whole map as the
// yardstick, with bodies resting on the ground so the update has contacts to refresh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/result_reporter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collision_sphere.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_build.h"
#include "engine/physics/physics_world.h"

namespace crane {
namespace {

struct TerrainWorld {
    World world;
    HeightfieldTerrain* terrain = nullptr;
    int round = 0;

    TerrainWorld() {
        SceneObject& ground = world.create_object("Terrain");
        TerrainDef def;
        def.size = Vec3(500, 60, 500);
        def.heightmap_resolution = 513;
        def.base_height = 0.5f;
        terrain = add_terrain(ground, def).component;
        // A few balls at rest near the dig site.
        for (int i = 0; i < 8; ++i) {
            SceneObject& ball = world.create_object("Ball");
            ball.transform().set_position(Vec3(240.0f + 3.0f * static_cast<float>(i), 31.0f, 250.0f));
            add_body(ball);
            add_sphere(ball);
        }
        for (int i = 0; i < 150; ++i) world.run_frame(0.02);
    }
};

TerrainWorld& shared_world() {
    static TerrainWorld w;
    return w;
}

// As a dig does it: read the window, lower it a little, write it back.
void BM_TerrainWrite4x4(benchmark::State& state) {
    TerrainWorld& w = shared_world();
    int i = 0;
    for (auto _ : state) {
        const int x0 = 240 + (i % 16) * 2;
        const int z0 = 248 + (i / 16 % 4) * 2;
        HeightWindow win = w.terrain->read_heights(x0, z0, 4, 4);
        for (float& v : win.values) v = v > 0.001f ? v - 0.0005f : 0.5f;
        w.terrain->write_heights(x0, z0, win);
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TerrainWrite4x4)->Unit(benchmark::kMicrosecond);

void BM_TerrainWriteWholeMap(benchmark::State& state) {
    TerrainWorld& w = shared_world();
    HeightWindow win = w.terrain->read_heights(0, 0, 513, 513);
    float level = 0.5f;
    for (auto _ : state) {
        level = level > 0.45f ? level - 0.001f : 0.5f;
        for (float& v : win.values) v = level;
        w.terrain->write_heights(0, 0, win);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TerrainWriteWholeMap)->Unit(benchmark::kMillisecond);

// The step after a write: the collider is the written one, and the balls on it move on.
void BM_StepAfterWrite4x4(benchmark::State& state) {
    TerrainWorld& w = shared_world();
    int i = 0;
    for (auto _ : state) {
        HeightWindow win(4, 4, 0.45f + 0.0001f * static_cast<float>(i % 100));
        w.terrain->write_heights(250, 250, win);
        w.world.run_frame(0.02);
        ++i;
    }
}
BENCHMARK(BM_StepAfterWrite4x4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crane

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    if (!crane::bench::start_repeated(argc, argv, 3, false)) return 1;
    crane::bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    using crane::bench::print_result;
    auto ms = [&](const char* name) {
        const double s = reporter.seconds(name);
        return s < 0 ? -1.0 : s * 1e3;
    };
    const double small = ms("BM_TerrainWrite4x4");
    const double whole = ms("BM_TerrainWriteWholeMap");
    print_result("terrain_513_write_4x4", small < 0 ? -1.0 : small * 1e3, "us");
    print_result("terrain_513_write_whole_map", whole, "ms");
    print_result("terrain_513_write_4x4_over_whole_map", small < 0 || whole <= 0 ? -1.0 : small / whole, "x");
    print_result("terrain_513_write_4x4_over_goal_0.2ms", small < 0 ? -1.0 : small / 0.2, "x");
    const double step = ms("BM_StepAfterWrite4x4");
    print_result("terrain_513_step_after_write_4x4", step < 0 ? -1.0 : step * 1e3, "us");
    return 0;
}
