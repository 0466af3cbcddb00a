// A yard dig: a 4-metre crater cut and painted into a 500-metre terrain with a 513-sample
// height map (and a 512-sample, three-layer weight map), the collider update included,
// with bodies resting near the dig site so the update has contacts to refresh. Once by
// the terrain deformer alone, and once the way the crane does it: the ray under the
// bucket, the crater, the cool-down routine started (and ended).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "bench/result_reporter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collision_sphere.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_build.h"
#include "engine/physics/physics_world.h"
#include "yard/main.h"
#include "yard/terrain_deformer.h"

namespace crane {
namespace {

struct DigWorld {
    World world;
    HeightfieldTerrain* terrain = nullptr;
    TerrainDeformer* deformer = nullptr;
    Main* crane = nullptr;
    SceneObject* bucket = nullptr;
    SceneObject* dig_place = nullptr;

    DigWorld() {
        SceneObject& ground = world.create_object("Terrain");
        ground.set_tag("terrain");
        TerrainDef def;
        def.size = Vec3(500, 50, 500);
        def.heightmap_resolution = 513;
        def.alphamap_resolution = 512;
        def.alpha_layers = 3;
        def.base_height = 0.5f;
        terrain = add_terrain(ground, def).component;
        deformer = &ground.add_component<TerrainDeformer>();
        for (int i = 0; i < 8; ++i) {
            SceneObject& ball = world.create_object("Ball");
            ball.transform().set_position(Vec3(232.0f + 5.0f * static_cast<float>(i), 26.0f, 252.0f));
            add_body(ball);
            add_sphere(ball);
        }
        SceneObject& crane_object = world.create_object("Crane");
        crane = &crane_object.add_component<Main>();
        bucket = &world.create_object("Bucket");
        crane->bucket = &bucket->transform();
        dig_place = &world.create_object("DigPlace");
        world.run_frame(0.02);
        world.set_time_scale(1);  // the crane starts its level frozen
        for (int i = 0; i < 150; ++i) world.run_frame(0.02);
    }

    // Dig sites along a row, each dug and then filled again, so the ground stays level.
    static Vec3 site(int i) {
        return Vec3(230.0f + 8.0f * static_cast<float>(i % 6), 25.0f, 240.0f + 8.0f * static_cast<float>(i / 6 % 4));
    }
};

DigWorld& shared_world() {
    static DigWorld w;
    return w;
}

void BM_YardDigCrater4m(benchmark::State& state) {
    DigWorld& w = shared_world();
    int i = 0;
    for (auto _ : state) {
        w.deformer->DestroyTerrain(DigWorld::site(i % 24), 4.0f, (i / 24) % 2 == 0);
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_YardDigCrater4m)->Unit(benchmark::kMicrosecond);

// A dig by the bucket and the crater filled in again. Pausing the clock around the
// set-up of every dig cost more than the dig and stretched the run to minutes, so the
// whole round is timed and the filling (a crater raised, as BM_YardDigCrater4m times it)
// is taken off in main().
void BM_YardDigByBucketAndFill(benchmark::State& state) {
    DigWorld& w = shared_world();
    PhysicsWorld& physics = w.world.system<PhysicsWorld>();
    // The collider's own surface at each site, where the bucket hangs just over it. Dig
    // and fill draw the same random crater (the stream started alike for both), so the
    // ground comes back as it was and the sites are found once.
    constexpr std::size_t sites = 24;
    std::array<Vec3, sites> ground{};
    for (std::size_t s = 0; s < sites; ++s) {
        const Vec3 at = DigWorld::site(static_cast<int>(s));
        const auto hit = physics.ray_cast(Vec3(at.x, 100.0f, at.z), Vec3(0, -1, 0));
        if (!hit) {
            state.SkipWithError("no ground under a dig site");
            return;
        }
        ground[s] = hit->point;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3 at = ground[i % sites];
        w.bucket->transform().set_position(at + Vec3(0, 0.3f, 0));
        w.crane->bucket_filled = false;
        w.crane->can_dig = true;
        Random::seed(i);
        w.crane->Dig(*w.dig_place);
        if (!w.crane->bucket_filled) {
            state.SkipWithError("the bucket did not dig");
            break;
        }
        // Its cool-down over, and cleared away as the next frame would: with no frames
        // run, stopped routines pile up and every stop walks them all.
        w.crane->stop_routines();
        w.world.scheduler().advance(w.world.time());
        Random::seed(i);
        w.deformer->DestroyTerrain(at, 4.0f, false);
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_YardDigByBucketAndFill)->Unit(benchmark::kMicrosecond);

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
    const double crater = ms("BM_YardDigCrater4m");
    const double round = ms("BM_YardDigByBucketAndFill");
    const double by_bucket = crater < 0 || round < 0 ? -1.0 : std::max(0.0, round - crater);
    print_result("yard_dig_4m_terrain_513", crater < 0 ? -1.0 : crater * 1e3, "us");
    print_result("yard_dig_4m_terrain_513_over_goal_0.2ms", crater < 0 ? -1.0 : crater / 0.2, "x");
    print_result("yard_dig_by_bucket_and_fill_4m_terrain_513", round < 0 ? -1.0 : round * 1e3, "us");
    print_result("yard_dig_by_bucket_4m_terrain_513", by_bucket < 0 ? -1.0 : by_bucket * 1e3, "us");
    print_result("yard_dig_by_bucket_over_goal_0.2ms", by_bucket < 0 ? -1.0 : by_bucket / 0.2, "x");
    return 0;
}
