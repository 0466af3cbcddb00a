#pragma once
// A bridge-like world, built twice: once in our engine, once in bare Bullet. Static box
// pieces on layer 13, a target trigger, and a kinematic hook with a trigger and a hanging
// piece moving through them, with two 100-unit all-hits rays a frame (up from the load,
// down from the hook), as the crane controls cast them. Both sides count the same things
// (ray hits, trigger entries, touching pairs), so a test can hold them equal and the
// benchmark can show they did the same work.
//
// Our side comes in three layouts of the same objects, as scene authors write them:
// the pieces under a root of their own, everything under one root, every piece a root.
// The bare side comes as Bullet's defaults (every bound updated every step, a full
// dynamics step) and as the best loop we know (static pieces asleep and out of the
// bounds update, collision detection alone since nothing is dynamic, filter groups
// keeping out pairs that cannot report).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bare_bullet.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace crane::bench {

constexpr int deck_width = 20;  // pieces across; the bridge grows in length
constexpr float pitch = 2.5f;   // between piece centres; pieces are 2 x 1 x 2
constexpr float deck_y = 10.0f;
constexpr double step_seconds = 0.02;  // as the world counts it: one step every frame
// Frames before timing starts: Bullet's broadphase moves new proxies into its tree of
// still ones and rebalances that tree a hundredth at a time over its first hundred
// passes, a one-off cost that no later frame pays.
constexpr int settle_frames = 200;

enum class Layout { own_root, shared_root, piece_roots };
inline const char* layout_name(Layout l) {
    switch (l) {
        case Layout::own_root: return "own_root";
        case Layout::shared_root: return "shared_root";
        case Layout::piece_roots: return "piece_roots";
    }
    return "?";
}

// The hook crosses the deck end to end over one column of pieces and the target, and
// comes back over another column: it reaches every tenth piece. Or it does the same over
// the first 1,000 pieces only: the same path, and the same hits, whatever the length.
// Its rays stay half a unit from the pieces' sides, where Bullet rounds their edges by
// its collision margin and our exact boxes do not; and its heights go in tenths, half a
// tenth off the faces, since a ray starting a hair above a face hits our exact box and
// not Bullet's.
enum class HookPath { near_start, crossing };

inline Vec3 piece_position(int i) {
    return Vec3(static_cast<float>(i / deck_width) * pitch, deck_y, static_cast<float>(i % deck_width) * pitch);
}

constexpr float crossing_speed = 1.25f;  // units a frame: half a pitch

inline float deck_length(int pieces) {
    const int rows = (pieces + deck_width - 1) / deck_width;
    return static_cast<float>(rows > 0 ? rows - 1 : 0) * pitch;
}

// Frames for the crossing hook to go to the far end and back.
inline long long crossing_period(int pieces) {
    return std::max(1LL, static_cast<long long>(std::lround(2.0f * deck_length(pieces) / crossing_speed)));
}

constexpr int near_start_pieces = 1000;

// Frames for the hook to go to the far end of its stretch and back.
inline long long hook_period(HookPath path, int pieces) {
    return crossing_period(path == HookPath::near_start ? std::min(pieces, near_start_pieces) : pieces);
}

inline Vec3 hook_position(HookPath path, int pieces, long long frame) {
    const float t = static_cast<float>(frame);
    const float bob = deck_y + 0.05f + 0.1f * std::round(15.0f * std::sin(t * 0.05f));
    const long long period = hook_period(path, pieces);
    const long long k = frame % period;
    const bool out = k <= period / 2;
    const float x = static_cast<float>(out ? k : period - k) * crossing_speed;
    return Vec3(x, bob, out ? 10 * pitch - 0.5f : 15 * pitch + 0.5f);
}

inline const Vec3 target_position(12.0f, deck_y - 3.0f, 24.0f);
inline const Vec3 load_offset(0, -2.0f, 0);
// The upward ray starts a little below the load's bottom face.
inline const Vec3 ray_start = load_offset - Vec3(0, 0.6f, 0);

// What a run saw, summed over its frames.
struct BridgeCounts {
    long long hits = 0;      // ray hits
    long long enters = 0;    // pairs that began to touch
    long long contacts = 0;  // pairs touching after each step
    bool operator==(const BridgeCounts&) const = default;
};

// Counts what the hook is told, as a grab behaviour would look at it.
struct BenchHookListener : Behaviour {
    long long enters = 0;
    void on_trigger_enter(Collider&) override { ++enters; }
};

// ------------------------------------------------------------------ our frame

struct OurBridgeWorld {
    World world;
    SceneObject* hook = nullptr;
    BenchHookListener* listener = nullptr;
    std::vector<RayHit> up, down;
    HookPath path;
    int pieces;
    long long frame = 0;
    BridgeCounts counts;

    // Loaded from a scene file, the way a bridge scene comes in.
    OurBridgeWorld(int piece_count, Layout layout, HookPath hook_path) : path(hook_path), pieces(piece_count) {
        GameProfile p;
        p.name = "bench";
        p.layers[0] = "Default";
        p.layers[13] = "BuiltPieces";
        p.layers[14] = "TargetPlace";
        world.set_profile(std::move(p));
        auto vec = [](const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); };
        nlohmann::json doc;
        auto& objects = doc["objects"] = nlohmann::json::array();
        nlohmann::json level = {{"name", "Level"}, {"children", nlohmann::json::array()}};
        nlohmann::json bridge = {{"name", "Bridge"}, {"children", nlohmann::json::array()}};
        for (int i = 0; i < pieces; ++i) {
            nlohmann::json piece = {{"name", "Piece"},
                                    {"layer", 13},
                                    {"position", vec(piece_position(i))},
                                    {"components", {{{"type", "CollisionBox"}, {"size", {2, 1, 2}}}}}};
            if (layout == Layout::own_root)
                bridge["children"].push_back(std::move(piece));
            else if (layout == Layout::shared_root)
                level["children"].push_back(std::move(piece));
            else
                objects.push_back(std::move(piece));
        }
        if (layout == Layout::own_root) objects.push_back(std::move(bridge));
        nlohmann::json target = {
            {"name", "Target"},
            {"layer", 14},
            {"position", vec(target_position)},
            {"components", {{{"type", "CollisionBox"}, {"size", {2, 1, 2}}, {"trigger", true}}}}};
        nlohmann::json hook_object = {
            {"name", "Hook"},
            {"position", vec(hook_position(path, pieces, 0))},
            {"components",
             {{{"type", "PhysicsBody"}, {"kinematic", true}},
              {{"type", "CollisionSphere"}, {"radius", 0.75}, {"trigger", true}},
              {{"type", "BenchHookListener"}}}},
            {"children",
             {{{"name", "Load"},
               {"position", vec(load_offset)},
               {"components", {{{"type", "CollisionBox"}, {"size", {2, 1, 2}}}}}}}}};
        auto& into = layout == Layout::shared_root ? level["children"] : objects;
        into.push_back(std::move(target));
        into.push_back(std::move(hook_object));
        if (layout == Layout::shared_root) objects.push_back(std::move(level));
        const auto file = std::filesystem::temp_directory_path() /
                          ("crane-bench-bridge-" + std::to_string(pieces) + "-" + std::to_string(::getpid()) + ".json");
        std::ofstream(file) << doc.dump();
        const LoadResult r = world.load_scene_file_now(file, "bridge");
        std::filesystem::remove(file);
        if (!r.ok) std::fprintf(stderr, "bench scene: %s\n", r.error.c_str());
        hook = world.find_path(layout == Layout::shared_root ? "Level/Hook" : "Hook");
        listener = hook ? hook->get_component<BenchHookListener>() : nullptr;
        world.run_frame(step_seconds);
    }

    void run_frame() {
        auto& physics = world.system<PhysicsWorld>();
        const Vec3 h = hook_position(path, pieces, ++frame);
        hook->transform().set_position(h);
        world.run_frame(step_seconds);
        physics.ray_cast_all(h + ray_start, Vec3(0, 1, 0), 100, all_layers, up);
        physics.ray_cast_all(h, Vec3(0, -1, 0), 100, all_layers, down);
        counts.hits += static_cast<long long>(up.size() + down.size());
        counts.contacts += static_cast<long long>(physics.touching_pair_count());
        counts.enters = listener->enters;
    }

    // Runs the settle frames and starts the counts afresh.
    void settle() {
        for (int i = 0; i < settle_frames; ++i) run_frame();
        counts = {};
        listener->enters = 0;
    }
};

// ------------------------------------------------------------------ bare Bullet

struct BareBridgeWorld : BareBulletWorld {
    bool best;
    HookPath path;
    int piece_count;
    btBoxShape piece_shape{btVector3(1, 0.5f, 1)};
    btSphereShape hook_shape{0.75f};
    std::vector<std::unique_ptr<btCollisionObject>> pieces;
    btCollisionObject target, trigger, load;
    long long frame = 0;
    BridgeCounts counts;

    BareBridgeWorld(int count, bool best_loop, HookPath hook_path)
        : best(best_loop), path(hook_path), piece_count(count) {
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
        place_hook(hook_position(path, piece_count, 0));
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

    void run_frame() {
        const Vec3 h = hook_position(path, piece_count, ++frame);
        place_hook(h);
        if (best)
            world.performDiscreteCollisionDetection();
        else
            world.stepSimulation(static_cast<btScalar>(step_seconds), 1, static_cast<btScalar>(step_seconds));
        counts.enters += count_new_touches();
        counts.contacts += static_cast<long long>(touching_count());
        const btVector3 bottom = detail::to_bt(h + ray_start);
        counts.hits += static_cast<long long>(ray_hits(bottom, bottom + btVector3(0, 100, 0)) +
                                              ray_hits(detail::to_bt(h), detail::to_bt(h) - btVector3(0, 100, 0)));
    }

    void settle() {
        for (int i = 0; i < settle_frames; ++i) run_frame();
        counts = {};
    }
};

}  // namespace crane::bench
