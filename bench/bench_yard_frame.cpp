// A crane-yard frame: 200 static structure pieces, 20 containers hanging on ball joints
// (one from the slewing hook, nineteen from swaying anchors of a gantry), the hook's and a
// drop place's triggers, and the hook's all-hits ray straight down, as the crane operator
// casts it for its floor. Our frame (anchors moved by their transforms, the step with its
// contact delivery, the ray) against a bare Bullet loop doing the same work with the same
// bodies, joints and rays, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_bullet.h"
#include "bench/result_reporter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_build.h"
#include "engine/physics/physics_world.h"

namespace crane {
namespace {

constexpr int piece_count = 200;
// Counts the hook's container too, so there are container_count - 1 = 19 gantry anchors, and index
// i of a container belongs to anchor i - 1.
constexpr int container_count = 20;
// 50 steps a second. Both loops take exactly this step, and the damping conversion in BareYard
// depends on it.
constexpr float step_seconds = 0.02f;
constexpr float piece_half = 1.0f;  // pieces are 2 x 2 x 2
// Half extents, as Bullet's box shape takes them; our BoxDef takes full sizes, so OurYard doubles
// this.
const Vec3 container_half(1.0f, 1.0f, 1.0f);
constexpr float hook_radius = 0.5f;
// The container's top hangs this far under its anchor; its centre one unit lower.
constexpr float tie_length = 0.4f;
constexpr float drag = 0.2f;
constexpr float angular_drag = 2.0f;

// Towers of pieces in a block beside the crane, some under the hook's circle.
Vec3 piece_position(int i) {
    // 40 columns of 5 levels, the columns in two rows of 20. Piece 47 is column 7, level 1, at -9,
    // 3, 10. Levels are 2 apart, the height of a piece, so towers are closed, and their tops reach
    // y 10, below the hook's 16.
    const int column = i % 40, level = i / 40;
    return Vec3(-30.0f + 3.0f * static_cast<float>(column % 20), piece_half + 2.0f * static_cast<float>(level),
                10.0f + 3.0f * static_cast<float>(column / 20));
}
// The hook slews on a 14-metre circle at 75 degrees a second.
Vec3 hook_position(long long frame) {
    // 1.5 degrees a frame at 50 frames a second. The place follows from the frame number alone, so
    // no error builds up and both yards trace the same path: frame 0 is at x -14, z 0, frame 60 at
    // x 0, z 14.
    const float a = static_cast<float>(frame) * 1.5f * pi / 180.0f;
    return Vec3(-14.0f * std::cos(a), 16.0f, 14.0f * std::sin(a));
}
// The gantry's anchors sway a little along x, so their loads never rest.
Vec3 anchor_position(int i, long long frame) {
    // Each anchor is one radian ahead of the one before, so they do not swing in step. They stand
    // 3 apart and sway by 0.3 at most, so the anchors themselves never meet.
    const float t = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
    return Vec3(-27.0f + 3.0f * static_cast<float>(i) + 0.3f * std::sin(t), 14.0f, -25.0f);
}
// The centre lies 0.4 + 1 = 1.4 under the anchor: below an anchor at y 14 it is at 12.6, with the
// top at 13.6.
Vec3 load_below(const Vec3& anchor) { return anchor - Vec3(0, tie_length + container_half.y, 0); }
// On the hook's circle, opposite its start: the hook passes straight above at frame 120, after
// half a turn. The box is 3 high and so stands on y 0.
const Vec3 drop_place_position(14.0f, 1.5f, 0.0f);

// ------------------------------------------------------------------ our frame

struct OurYard {
    // The scene objects belong to the world; hook and anchors are plain pointers into it, kept so
    // that a frame can move them without a search.
    World world;
    SceneObject* hook = nullptr;
    std::vector<SceneObject*> anchors;
    // Kept between frames, so that the ray's result list can reuse its storage.
    std::vector<RayHit> down;
    long long frame = 0;

    OurYard() {
        GameProfile p;
        p.name = "bench";
        p.layers[0] = "Default";
        p.layers[8] = "TerrainForRaycast";
        world.set_profile(std::move(p));
        SceneObject& structure = world.create_object("Structure");
        for (int i = 0; i < piece_count; ++i) {
            SceneObject& piece = world.create_object("Piece", &structure);
            // The layer named "TerrainForRaycast" in the profile above. The ray in run_frame uses
            // all_layers, so it is not limited to these pieces.
            piece.set_layer(8);
            piece.transform().set_position(piece_position(i));
            BoxDef box;
            box.size = Vec3(2 * piece_half);
            add_box(piece, box);
        }
        SceneObject& drop = world.create_object("DropPlace");
        drop.transform().set_position(drop_place_position);
        BoxDef drop_box;
        drop_box.size = Vec3(3, 3, 3);
        drop_box.trigger = true;
        add_box(drop, drop_box);

        // Shared by the hook and the anchors: they are moved by their transforms, and the loads
        // hanging from them cannot pull them away.
        BodyDef kinematic;
        kinematic.kinematic = true;
        hook = &world.create_object("Hook");
        // Placed before the body is added, so the body starts where it belongs and does not jump
        // there in the first step.
        hook->transform().set_position(hook_position(0));
        add_body(*hook, kinematic);
        SphereDef trigger;
        trigger.radius = hook_radius;
        trigger.trigger = true;
        add_sphere(*hook, trigger);
        for (int i = 0; i < container_count - 1; ++i) {
            SceneObject& a = world.create_object("Anchor");
            a.transform().set_position(anchor_position(i, 0));
            add_body(a, kinematic);
            anchors.push_back(&a);
        }
        BodyDef load;
        load.drag = drag;
        load.angular_drag = angular_drag;
        BoxDef load_box;
        load_box.size = container_half * 2.0f;
        JointDef tie;
        // The joint's point is the middle of the container's top face, in the container's own
        // frame. As the container is placed by load_below, that point starts 0.4 under the anchor.
        tie.anchor = Vec3(0, container_half.y, 0);
        for (int i = 0; i < container_count; ++i) {
            // Container 0 hangs from the hook, container 1 from anchors[0] and container 19 from
            // anchors[18]. The tops must already have their bodies, since the joint is given a
            // pointer to one.
            SceneObject& top = i == 0 ? *hook : *anchors[static_cast<std::size_t>(i - 1)];
            SceneObject& c = world.create_object("Container");
            c.set_tag("Container");
            c.transform().set_position(load_below(top.transform().position()));
            add_body(c, load);
            add_box(c, load_box);
            tie.connected_body = top.get_component<PhysicsBody>();
            add_ball_joint(c, tie);
        }
        // One step before timing, so that the work of a first frame stays out of the measurement.
        // The frame counter remains at 0.
        world.run_frame(step_seconds);
    }

    // The order matters: the hook and anchors move first, the step then carries the loads along,
    // and the ray starts from the hook's new place. Returns the number of hits, which the
    // benchmark adds up.
    std::size_t run_frame() {
        ++frame;
        const Vec3 h = hook_position(frame);
        hook->transform().set_position(h);
        for (std::size_t i = 0; i < anchors.size(); ++i)
            anchors[i]->transform().set_position(anchor_position(static_cast<int>(i), frame));
        world.run_frame(step_seconds);
        return world.system<PhysicsWorld>().ray_cast_all(h, Vec3(0, -1, 0), unlimited_distance, all_layers, down);
    }
};

// ------------------------------------------------------------------ bare Bullet

struct BareYard : bench::BareBulletWorld {
    // Bullet bodies keep plain pointers to their shapes, so one shape serves all 200 pieces and
    // must stay in place while they use it.
    btBoxShape piece_shape{btVector3(piece_half, piece_half, piece_half)};
    btBoxShape drop_shape{btVector3(1.5f, 1.5f, 1.5f)};
    btBoxShape container_shape{detail::to_bt(container_half)};
    btSphereShape hook_shape{hook_radius};
    btEmptyShape anchor_shape;
    std::vector<std::unique_ptr<btCollisionObject>> pieces;
    btCollisionObject drop;
    std::vector<std::unique_ptr<btRigidBody>> tops;  // the hook first, then the anchors
    std::vector<std::unique_ptr<btRigidBody>> loads;
    std::vector<std::unique_ptr<btPoint2PointConstraint>> ties;
    // Plays the part of OurYard's counter: the poses of the hook and anchors are computed from it.
    long long frame = 0;
    long long touches = 0;

    static btTransform at(const Vec3& p) { return btTransform(btQuaternion::getIdentity(), detail::to_bt(p)); }

    BareYard() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes bounding boxes for active objects only, so the resting static
        // pieces cost nothing here in a step.
        world.setForceUpdateAllAabbs(false);
        // The hook's sphere is left out because a sphere's margin is its radius. The casts give
        // the list one common pointer type.
        for (btCollisionShape* s : {static_cast<btCollisionShape*>(&piece_shape), static_cast<btCollisionShape*>(&drop_shape),
                                    static_cast<btCollisionShape*>(&container_shape)})
            s->setMargin(0.04f);
        for (int i = 0; i < piece_count; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&piece_shape);
            o->setWorldTransform(at(piece_position(i)));
            o->setFriction(0.6f);
            // Static group, with everything but static in the mask, so pieces are never paired
            // with each other or with the drop place.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            pieces.push_back(std::move(o));
        }
        drop.setCollisionShape(&drop_shape);
        // Without contact response, overlaps are still found but push nothing, which is what a
        // trigger does in our yard.
        drop.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        drop.setWorldTransform(at(drop_place_position));
        world.addCollisionObject(&drop, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

        for (int i = 0; i < container_count; ++i) {
            const Vec3 p = i == 0 ? hook_position(0) : anchor_position(i - 1, 0);
            // Mass 0 and no motion state: the pose is set by hand. Anchors get an empty shape,
            // which collides with nothing, while the hook needs its sphere to act as a trigger.
            btRigidBody::btRigidBodyConstructionInfo top_info(0, nullptr, i == 0 ? static_cast<btCollisionShape*>(&hook_shape)
                                                                                  : &anchor_shape);
            top_info.m_startWorldTransform = at(p);
            auto top = std::make_unique<btRigidBody>(top_info);
            // Replaces the flags as a whole, including the static one that Bullet sets for a body
            // of mass 0.
            top->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   (i == 0 ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            // A body moved by hand must not fall asleep, or Bullet would stop deriving the
            // velocity that drags its load along.
            top->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(top.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);

            btVector3 inertia;
            // Without an inertia for its mass of 1, Bullet would treat the load as unable to
            // rotate, and it could not swing like ours.
            container_shape.calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo load_info(1, nullptr, &container_shape, inertia);
            load_info.m_startWorldTransform = at(load_below(p));
            load_info.m_friction = 0.6f;
            auto load = std::make_unique<btRigidBody>(load_info);
            load->setDamping(damping(drag), damping(angular_drag));
            load->setSleepingThresholds(0.05f, 0.05f);
            world.addRigidBody(load.get());
            // Pivot at the load's top, in each body's frame.
            auto tie = std::make_unique<btPoint2PointConstraint>(*load, *top, btVector3(0, container_half.y, 0),
                                                                 btVector3(0, -tie_length, 0));
            // True turns off collision between the two linked bodies. The hook's sphere reaches
            // 0.5 down while its load's top is 0.4 below, so the two would otherwise touch at
            // rest.
            world.addConstraint(tie.get(), true);
            // Moved only after the tie is built from *load and *top, which would be null from here
            // on. The bodies themselves stay where they are, so the world's pointers to them hold.
            tops.push_back(std::move(top));
            loads.push_back(std::move(load));
            ties.push_back(std::move(tie));
        }
        run_frame();
    }

    // The same drag law as ours: v' = v / (1 + drag dt) per step.
    static btScalar damping(float d) {
        // Bullet multiplies velocity by (1 - d) to the power dt each step, so d is solved from (1
        // - d)^dt = 1 / (1 + drag dt). A drag of 0.2 gives 1 - (1 / 1.004)^50, about 0.181; an
        // angular drag of 2 gives about 0.859.
        return static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + d * step_seconds), 1.0 / step_seconds));
    }

    // The old pose must be stored before the new one is set. In the reverse order both would be
    // equal and the body would seem to stand still.
    void place(btRigidBody& b, const Vec3& p) {
        // Bullet takes a kinematic body's velocity from its last two poses.
        b.setInterpolationWorldTransform(b.getWorldTransform());
        b.setWorldTransform(at(p));
    }

    // Keeps the order of OurYard::run_frame, so that the two times cover matching work: move the
    // tops, step, handle contacts, cast the ray.
    std::size_t run_frame() {
        ++frame;
        const Vec3 h = hook_position(frame);
        place(*tops[0], h);
        for (int i = 1; i < container_count; ++i) place(*tops[static_cast<std::size_t>(i)], anchor_position(i - 1, frame));
        // At most one substep, as long as the time passed in, so each call advances exactly one
        // step and leaves no remainder.
        world.stepSimulation(step_seconds, 1, step_seconds);
        touches += count_new_touches();
        const btVector3 from = detail::to_bt(h);
        // Ends 10000 below the hook, far under the lowest piece, to match our ray of unlimited
        // length.
        return ray_hits(from, from - btVector3(0, 10000, 0));
    }
};

// The yard is built outside the timed loop and anew for each run, so each run starts from the same
// state. Summing the hits and handing them to DoNotOptimize keeps the ray's result in use.
void BM_OurYardFrame(benchmark::State& state) {
    OurYard w;
    std::size_t hits = 0;
    for (auto _ : state) hits += w.run_frame();
    benchmark::DoNotOptimize(hits);
    auto& pw = w.world.system<PhysicsWorld>();
    state.counters["bodies"] = static_cast<double>(pw.body_count());
    state.counters["dynamic"] = static_cast<double>(pw.dynamic_body_count());
    state.counters["colliders"] = static_cast<double>(pw.collider_count());
    state.counters["joints"] = static_cast<double>(pw.holding_joint_count());
    state.counters["rays"] = static_cast<double>(state.iterations());
    state.counters["hits_per_ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Reports the same counters as BM_OurYardFrame, by which a reader can check that the two yards
// hold the same things and their rays hit alike.
void BM_BareYardFrame(benchmark::State& state) {
    BareYard w;
    std::size_t hits = 0;
    for (auto _ : state) hits += w.run_frame();
    benchmark::DoNotOptimize(hits);
    state.counters["bodies"] = static_cast<double>(w.tops.size() + w.loads.size());
    state.counters["dynamic"] = static_cast<double>(w.loads.size());
    // Anchors have an empty shape here and no collider in our yard, so they are taken out: 200
    // pieces, the drop place, 20 tops and 20 loads make 241, less 19 is 222.
    state.counters["colliders"] = static_cast<double>(w.world.getNumCollisionObjects() - (container_count - 1));
    state.counters["joints"] = static_cast<double>(w.world.getNumConstraints());
    state.counters["rays"] = static_cast<double>(state.iterations());
    state.counters["hits_per_ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_OurYardFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareYardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crane

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    // Repeated and interleaved, so that the two loops meet the same load.
    if (!crane::bench::start_repeated(argc, argv, 5, true)) return 1;
    crane::bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    using crane::bench::print_result;
    // Looked up by the benchmark function's name, so the string must follow a renaming. The result
    // is in seconds, negative when there is none.
    const double ours = reporter.seconds("BM_OurYardFrame");
    const double bare = reporter.seconds("BM_BareYardFrame");
    print_result("yard_frame_our_frame", ours < 0 ? -1.0 : ours * 1e3, "ms");
    print_result("yard_frame_bullet_frame", bare < 0 ? -1.0 : bare * 1e3, "ms");
    // 0.3 ms against 0.2 ms prints 1.5. -1 stands for a missing time, and the test on bare also
    // keeps out a division by zero.
    print_result("yard_frame_ours_over_bullet", ours < 0 || bare <= 0 ? -1.0 : ours / bare, "x");
    return 0;
}
