// A bridge-like world: static box pieces on layer 13, a target trigger, and a kinematic
// hook with a trigger and a hanging piece sweeping through them, with two 100-unit
// all-hits rays a frame (up from the load, down from the hook), as the crane controls
// cast them. Our frame (sync, step, contact delivery to a behaviour, the rays) against
// bare Bullet loops doing the same work: a naive one (Bullet's defaults: every bound
// updated every step, a full dynamics step) and the best one we know (static pieces
// asleep and out of the bounds update, collision detection alone since nothing is
// dynamic, filter groups keeping out pairs that cannot report), all in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bare_bullet.h"
#include "bench/result_reporter.h"
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/collision_sphere.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace crane {
namespace {

constexpr int deck_width = 20;  // pieces across; the bridge grows in length
constexpr float pitch = 2.5f;   // between piece centres; pieces are 2 x 1 x 2
constexpr float deck_y = 10.0f;
constexpr float step_seconds = 0.02f;

Vec3 piece_position(int i) {
    return Vec3(static_cast<float>(i / deck_width) * pitch, deck_y, static_cast<float>(i % deck_width) * pitch);
}

// The same sweep for every loop and every size: across the deck near its start, in
// and out of the pieces, over the target.
Vec3 hook_position(long long frame) {
    const float t = static_cast<float>(frame);
    return Vec3(12.0f + 10.0f * std::sin(t * 0.011f), deck_y + 1.5f * std::sin(t * 0.05f),
                24.0f + 28.0f * std::sin(t * 0.023f));
}
const Vec3 target_position(12.0f, deck_y - 3.0f, 24.0f);
const Vec3 load_offset(0, -2.0f, 0);
// The upward ray starts a little below the load's bottom face.
const Vec3 ray_start = load_offset - Vec3(0, 0.6f, 0);

// Counts what the hook is told, as a grab behaviour would look at it.
struct BenchHookListener : Behaviour {
    long long enters = 0, stays = 0, exits = 0;
    void on_trigger_enter(Collider&) override { ++enters; }
    void on_trigger_stay(Collider&) override { ++stays; }
    void on_trigger_exit(Collider&) override { ++exits; }
};
CRANE_CLASS(BenchHookListener)

// ------------------------------------------------------------------ our frame

struct OurWorld {
    World world;
    SceneObject* hook = nullptr;
    std::vector<RayHit> up, down;
    long long frame = 0;

    // Loaded from a scene file, the way a bridge scene comes in.
    explicit OurWorld(int pieces) {
        GameProfile p;
        p.name = "bench";
        p.layers[0] = "Default";
        p.layers[13] = "BuiltPieces";
        p.layers[14] = "TargetPlace";
        world.set_profile(std::move(p));
        auto vec = [](const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); };
        nlohmann::json doc;
        auto& objects = doc["objects"] = nlohmann::json::array();
        nlohmann::json bridge = {{"name", "Bridge"}, {"children", nlohmann::json::array()}};
        for (int i = 0; i < pieces; ++i)
            bridge["children"].push_back({{"name", "Piece"},
                                          {"layer", 13},
                                          {"position", vec(piece_position(i))},
                                          {"components", {{{"type", "CollisionBox"}, {"size", {2, 1, 2}}}}}});
        objects.push_back(bridge);
        objects.push_back({{"name", "Target"},
                           {"layer", 14},
                           {"position", vec(target_position)},
                           {"components", {{{"type", "CollisionBox"}, {"size", {2, 1, 2}}, {"trigger", true}}}}});
        objects.push_back(
            {{"name", "Hook"},
             {"position", vec(hook_position(0))},
             {"components",
              {{{"type", "PhysicsBody"}, {"kinematic", true}},
               {{"type", "CollisionSphere"}, {"radius", 0.75}, {"trigger", true}},
               {{"type", "BenchHookListener"}}}},
             {"children",
              {{{"name", "Load"},
                {"position", vec(load_offset)},
                {"components", {{{"type", "CollisionBox"}, {"size", {2, 1, 2}}}}}}}}});
        const auto file = std::filesystem::temp_directory_path() /
                          ("crane-bench-bridge-" + std::to_string(pieces) + "-" + std::to_string(::getpid()) + ".json");
        std::ofstream(file) << doc.dump();
        const LoadResult r = world.load_scene_file_now(file, "bridge");
        std::filesystem::remove(file);
        if (!r.ok) std::fprintf(stderr, "bench scene: %s\n", r.error.c_str());
        hook = world.find_path("Hook");
        world.run_frame(step_seconds);
    }

    std::size_t run_frame() {
        auto& physics = world.system<PhysicsWorld>();
        const Vec3 h = hook_position(++frame);
        hook->transform().set_position(h);
        world.run_frame(step_seconds);
        physics.ray_cast_all(h + ray_start, Vec3(0, 1, 0), 100, all_layers, up);
        physics.ray_cast_all(h, Vec3(0, -1, 0), 100, all_layers, down);
        return up.size() + down.size();
    }
};

// ------------------------------------------------------------------ bare Bullet

struct BareWorld : bench::BareBulletWorld {
    bool best;
    btBoxShape piece_shape{btVector3(1, 0.5f, 1)};
    btSphereShape hook_shape{0.75f};
    std::vector<std::unique_ptr<btCollisionObject>> pieces;
    btCollisionObject target, trigger, load;
    long long frame = 0;
    long long enters = 0;

    BareWorld(int count, bool best_loop) : best(best_loop) {
        world.setForceUpdateAllAabbs(!best);
        world.setGravity(btVector3(0, -9.81f, 0));
        piece_shape.setMargin(0.04f);
        for (int i = 0; i < count; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&piece_shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::to_bt(piece_position(i))));
            if (best) {
                o->setActivationState(ISLAND_SLEEPING);
                world.addCollisionObject(o.get(), static_group, sensor_group);
            } else {
                world.addCollisionObject(o.get());
            }
            pieces.push_back(std::move(o));
        }
        target.setCollisionShape(&piece_shape);
        target.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        target.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::to_bt(target_position)));
        trigger.setCollisionShape(&hook_shape);
        trigger.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        trigger.setActivationState(DISABLE_DEACTIVATION);
        load.setCollisionShape(&piece_shape);
        load.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        load.setActivationState(DISABLE_DEACTIVATION);
        place_hook(hook_position(0));
        if (best) {
            target.setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(&target, sensor_group, moving_group | sensor_group);
            world.addCollisionObject(&trigger, sensor_group, static_group | sensor_group);
            world.addCollisionObject(&load, moving_group, sensor_group);
        } else {
            world.addCollisionObject(&target);
            world.addCollisionObject(&trigger, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
            world.addCollisionObject(&load, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
        }
    }

    void place_hook(const Vec3& h) {
        trigger.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::to_bt(h)));
        load.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::to_bt(h + load_offset)));
    }

    std::size_t run_frame() {
        const Vec3 h = hook_position(++frame);
        place_hook(h);
        if (best)
            world.performDiscreteCollisionDetection();
        else
            world.stepSimulation(step_seconds, 1, step_seconds);
        enters += count_new_touches();
        const btVector3 bottom = detail::to_bt(h + ray_start);
        return ray_hits(bottom, bottom + btVector3(0, 100, 0)) +
               ray_hits(detail::to_bt(h), detail::to_bt(h) - btVector3(0, 100, 0));
    }
};

void BM_OurFrame(benchmark::State& state) {
    OurWorld w(static_cast<int>(state.range(0)));
    std::size_t hits = 0;
    for (auto _ : state) hits += w.run_frame();
    benchmark::DoNotOptimize(hits);
    auto* listener = w.hook->get_component<BenchHookListener>();
    state.counters["enters"] = static_cast<double>(listener->enters);
    state.counters["hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

template <bool Best>
void BM_BareFrame(benchmark::State& state) {
    BareWorld w(static_cast<int>(state.range(0)), Best);
    std::size_t hits = 0;
    for (auto _ : state) hits += w.run_frame();
    benchmark::DoNotOptimize(hits);
    state.counters["enters"] = static_cast<double>(w.enters);
    state.counters["hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_OurFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrame<false>)->Name("BM_BareNaive")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrame<true>)->Name("BM_BareBest")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crane

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    // Repeated and interleaved, so that the loops compared meet the same load.
    if (!crane::bench::start_repeated(argc, argv, 5, true)) return 1;
    crane::bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    using crane::bench::print_result;
    auto us = [&](const std::string& name) {
        const double s = reporter.seconds(name);
        return s < 0 ? -1.0 : s * 1e6;
    };
    auto ratio = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
    for (const char* n : {"1000", "10000"}) {
        const std::string suffix = std::string("/") + n;
        const double ours = us("BM_OurFrame" + suffix);
        const double naive = us("BM_BareNaive" + suffix);
        const double best = us("BM_BareBest" + suffix);
        const std::string p = std::string("physics_bridge_") + n;
        print_result((p + "_our_frame").c_str(), ours, "us");
        print_result((p + "_bullet_naive_frame").c_str(), naive, "us");
        print_result((p + "_bullet_best_frame").c_str(), best, "us");
        print_result((p + "_ours_over_best").c_str(), ratio(ours, best), "x");
        print_result((p + "_naive_over_best").c_str(), ratio(naive, best), "x");
    }
    // Growth from 1,000 to 10,000 pieces: ours should grow no faster than the best loop.
    const double our_growth = ratio(us("BM_OurFrame/10000"), us("BM_OurFrame/1000"));
    const double best_growth = ratio(us("BM_BareBest/10000"), us("BM_BareBest/1000"));
    print_result("physics_bridge_our_growth_1000_to_10000", our_growth, "x");
    print_result("physics_bridge_best_growth_1000_to_10000", best_growth, "x");
    return 0;
}
