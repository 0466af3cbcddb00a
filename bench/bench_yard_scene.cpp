// The heaviest crane-yard frame as the game plays it headless: the play scene at the
// harbour's last level, where every structure of the five sites stands, a container on
// the hook swinging while the joystick slews the crane, one physics step a frame, the
// hook's floor ray, the drop places and every behaviour of the scene. Beside it a bare
// Bullet loop over the same colliders: the scene's static boxes, its triggers, the hook
// moved along the same circle with the container on a point-to-point tie, and one
// all-hits ray down from the hook a step. Then the play scene's load (file to first
// frame) and the wall time of the whole yard autopilot run from a fresh install.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "bench/bare_bullet.h"
#include "bench/result_reporter.h"
#include "bench/scratch_folder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/collision_sphere.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_system.h"
#include "tools/autopilot/autopilot.h"
#include "tools/autopilot/yard_pilot.h"
#include "yard/container.h"
#include "yard/main.h"

namespace crane {
namespace {

constexpr double step_seconds = 0.02;  // one physics step a frame
// Locations count from 0, so 4 is the fifth. Both numbers also form the name of the tutorial panel
// whose button OurScene presses.
constexpr int heaviest_location = 4, heaviest_level = 3;
constexpr float slew_knob = 60;  // pixels across: 60 / 80 = 0.75 degrees a step

// Every session's data folder, removed at exit when the sessions are long gone.
const bench::ScratchFolder& temp_root() {
    static const bench::ScratchFolder root("yard");
    return root;
}

// An existing folder is accepted, so repetitions with the same stem share one store. That does no
// harm to the frame scenes, since store_heaviest() writes its keys again each time.
std::string temp_dir(const std::string& stem) {
    const auto p = temp_root().path() / stem;
    std::filesystem::create_directories(p);
    return p.string();
}

// Gives a session on its own data folder, or null if the game does not start. Callers must test
// for null before they use the world.
std::unique_ptr<GameSession> yard_session(const std::string& stem) {
    Options o;
    o.game = "yard";
    o.headless = true;
    o.seed = 0;
    o.data_dir = temp_dir(stem);
    auto s = std::make_unique<GameSession>(o);
    if (!s->start()) return nullptr;
    // store_heaviest() reads the LevelCount keys, so these frames have to run before it is called.
    for (int i = 0; i < 2; ++i) s->frame();  // the menu writes the fresh store
    return s;
}

// The harbour's last level stored as current, every earlier level won.
void store_heaviest(World& w) {
    // Current is stored one above Ended throughout. A location with a LevelCount of 5 gets Ended 4
    // and Current 5; the heaviest one gets 2 and 3.
    PrefStore& p = w.prefs();
    for (int l = 0; l < heaviest_location; ++l) {
        const int count = p.get_int("LevelCount" + std::to_string(l));
        p.set_int("LevelEnded" + std::to_string(l), count - 1);
        p.set_int("LevelCurrent" + std::to_string(l), count);
    }
    p.set_int("LevelEnded" + std::to_string(heaviest_location), heaviest_level - 1);
    p.set_int("LevelCurrent" + std::to_string(heaviest_location), heaviest_level);
    p.set_int("Location", heaviest_location);
}

// The scene with the container hooked and lifted, the knob held over to slew.
struct OurScene {
    // Created before the constructor body runs. It owns the world that main and load point into,
    // so neither pointer may be used after the session is gone.
    std::unique_ptr<GameSession> session = yard_session("frame");
    Main* main = nullptr;
    SceneObject* load = nullptr;
    // Set at the very end of the constructor; each early return leaves it false, and the
    // benchmarks then skip instead of timing a scene with no load.
    bool ok = false;

    OurScene() {
        if (!session) return;
        World& w = session->world();
        // Stored before the load, so that the play scene finds the wanted level as it starts.
        store_heaviest(w);
        if (!w.load_scene_now(1).ok) return;
        // Lets the freshly loaded scene run a frame before its start button is pressed.
        w.run_frame(step_seconds);
        auto& ui = w.system<ui::UiSystem>();
        ui.press_button("UI/Tutorials/L" + std::to_string(heaviest_location) + "V" + std::to_string(heaviest_level) +
                        "/StartButton");
        main = w.find_component<Main>();
        YardPilot pilot(w);
        // At most 7200 steps of 1/60 s, or 120 s of game time, so a pilot that gets stuck cannot
        // hang the benchmark. It stops only when the container is hooked and the pilot has reached
        // its carry phase; the check after the loop catches a run that timed out.
        for (int i = 0; i < 60 * 120 && main && !(main->bucket_filled && pilot.phase() == "carry"); ++i) {
            pilot.step();
            w.run_frame(1.0 / 60);
        }
        // The pilot lets go of its controls first, so that the joystick drag below is the input
        // that remains.
        pilot.release();
        if (!main || !main->bucket_filled) return;
        load = main->hook.get() ? w.find_with_tag("Container") : nullptr;
        // The drag starts at the position of the joystick's parent and goes sideways only. No
        // pointer_up follows, so the crane keeps slewing through every timed frame.
        const Vec3 knob = main->crane_joystick->transform().parent()->position();
        ui.pointer_down(0, Vec2(knob.x, knob.y));
        ui.pointer_drag(0, Vec2(knob.x + slew_knob, knob.y));
        ok = load != nullptr;
    }
    void frame() { session->world().run_frame(step_seconds); }
};

// ------------------------------------------------------------------ bare Bullet

struct BareScene : bench::BareBulletWorld {
    // Bullet stores raw pointers to shapes and objects, so they are owned here. Holding them by
    // unique_ptr keeps their addresses fixed while the vectors grow.
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    btSphereShape hook_shape{0.6f};
    std::unique_ptr<btBoxShape> load_shape;
    std::unique_ptr<btRigidBody> hook, load;
    std::unique_ptr<btPoint2PointConstraint> tie;
    Vec3 centre{0};
    float radius = 0, height = 0, angle = 0, degrees_per_step = 0;
    long long touches = 0;

    // The offset goes through the full world matrix, scale included, to find the collider's
    // centre. A Bullet transform carries no scale, so the caller puts it into the box's half
    // extents instead.
    static btTransform pose(const Transform& t, const Vec3& centre_offset) {
        const Vec3 p = Vec3(t.world_matrix() * Vec4(centre_offset, 1.0f));
        const Quat q = t.rotation();
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), detail::to_bt(p));
    }

    // Every collider of the scene that no dynamic body carries, as it stands.
    explicit BareScene(const OurScene& ours) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // By default Bullet refreshes the bounds of every object at each step; switched off, the
        // boxes that never move cost nothing there.
        world.setForceUpdateAllAabbs(false);
        World& w = ours.session->world();
        for (CollisionBox* box : w.find_components<CollisionBox>()) {
            PhysicsBody* b = box->attached_body();
            // Boxes on dynamic bodies are left out, the container among them, which is built
            // separately below. Those on kinematic bodies are kept, frozen where they stand.
            if (b && !b->is_kinematic()) continue;
            // Bullet takes half extents: a side of 2 at scale 3 becomes 3.
            const Vec3 half = box->size() * 0.5f * box->transform().world_scale();
            auto shape = std::make_unique<btBoxShape>(detail::to_bt(half));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape.get());
            o->setWorldTransform(pose(box->transform(), box->center()));
            // Overlaps are still found but push nothing, as a trigger needs. The call replaces all
            // flags, so the static one is given again.
            if (box->is_trigger())
                o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // The mask leaves out the static group, so static boxes are never paired with each
            // other.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            shapes.push_back(std::move(shape));
            statics.push_back(std::move(o));
        }
        const Transform& h = *ours.main->hook;
        centre = ours.main->body->position();
        const Vec3 d = h.position() - centre;
        radius = std::hypot(d.x, d.z);
        height = h.position().y;
        // The signs mirror those in frame(), which places the hook at -cos and +sin. An offset of
        // (-3, 4) gives radius 5 and atan2(4, 3), which leads back to (-3, 4), so the circle
        // starts where the hook hangs.
        angle = std::atan2(d.z, -d.x);
        degrees_per_step = slew_knob / ours.main->joystickAntiSensivity;

        btRigidBody::btRigidBodyConstructionInfo hook_info(0, nullptr, &hook_shape);
        hook_info.m_startWorldTransform = at(h.position());
        hook = std::make_unique<btRigidBody>(hook_info);
        // Kinematic, so the code moves it and forces do not; without contact response it pulls the
        // load through the tie alone.
        hook->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // The hook is moved from outside the simulation, so it must not be allowed to fall asleep.
        hook->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(hook.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);

        const Container* c = ours.load->get_component<Container>();
        const Vec3 size = ours.load->get_component<CollisionBox>()->size();
        load_shape = std::make_unique<btBoxShape>(detail::to_bt(size * 0.5f));
        btVector3 inertia;
        // The mass of 2 is repeated in the construction info below and the two must agree, or the
        // container would turn as if it had another weight.
        load_shape->calculateLocalInertia(2, inertia);
        btRigidBody::btRigidBodyConstructionInfo load_info(2, nullptr, load_shape.get(), inertia);
        // Half the height plus the 0.1 gap matches the tie's two pivots. At a height of 2.6 the
        // centre starts 1.4 below the hook, so the tie is not stretched at the first step.
        load_info.m_startWorldTransform = at(h.position() - Vec3(0, c->height * 0.5f + 0.1f, 0));
        load = std::make_unique<btRigidBody>(load_info);
        load->setDamping(damping(0.3f), damping(2.0f));
        world.addRigidBody(load.get());
        tie = std::make_unique<btPoint2PointConstraint>(*load, *hook, btVector3(0, size.y * 0.5f, 0),
                                                        btVector3(0, -0.1f, 0));
        // The true turns off collisions between the two tied bodies, which hang close enough to
        // touch.
        world.addConstraint(tie.get(), true);
    }
    static btTransform at(const Vec3& p) { return btTransform(btQuaternion::getIdentity(), detail::to_bt(p)); }
    // Bullet scales velocity by (1 - damping) to the power of the step time. This solves for the
    // value that makes one step scale it by 1 / (1 + d * step): 0.3 becomes about 0.259 and 2.0
    // about 0.859.
    static btScalar damping(float d) {
        return static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + d * step_seconds), 1.0 / step_seconds));
    }
    std::size_t frame() {
        angle += degrees_per_step * pi / 180.0f;
        const Vec3 p = centre + Vec3(-radius * std::cos(angle), 0, radius * std::sin(angle));
        // Bullet derives a kinematic body's velocity from its interpolation pose and its current
        // one. Saving the old pose before the new one is set gives the tie a hook that moves
        // instead of one that jumps.
        hook->setInterpolationWorldTransform(hook->getWorldTransform());
        hook->setWorldTransform(at(Vec3(p.x, height, p.z)));
        // Step time and fixed step are equal, so each call makes exactly one step without
        // interpolation.
        world.stepSimulation(static_cast<btScalar>(step_seconds), 1, static_cast<btScalar>(step_seconds));
        touches += count_new_touches();
        const btVector3 from = detail::to_bt(Vec3(p.x, height, p.z));
        return ray_hits(from, from - btVector3(0, 10000, 0));
    }
};

void BM_YardSceneFrame(benchmark::State& state) {
    // Built outside the timed loop, but again on every call, so each repetition starts from a
    // newly hooked container.
    OurScene s;
    if (!s.ok) {
        state.SkipWithError("the yard scene did not get a container onto the hook");
        return;
    }
    for (auto _ : state) s.frame();
    auto& pw = s.session->world().system<PhysicsWorld>();
    state.counters["bodies"] = static_cast<double>(pw.body_count());
    state.counters["dynamic"] = static_cast<double>(pw.dynamic_body_count());
    state.counters["colliders"] = static_cast<double>(pw.collider_count());
    state.counters["joints"] = static_cast<double>(pw.holding_joint_count());
    // Not counted but taken as one hook ray per frame, to set beside the bare loop's figure.
    state.counters["rays"] = static_cast<double>(state.iterations());
}

void BM_BareYardSceneFrame(benchmark::State& state) {
    // Only supplies the layout: BareScene copies poses and sizes from it, and its world is not
    // stepped in the timed loop.
    OurScene ours;
    if (!ours.ok) {
        state.SkipWithError("the yard scene did not get a container onto the hook");
        return;
    }
    BareScene s(ours);
    std::size_t hits = 0;
    for (auto _ : state) hits += s.frame();
    // Keeps the compiler from dropping the ray results, which nothing else reads.
    benchmark::DoNotOptimize(hits);
    // The hook and the container; only the container is dynamic.
    state.counters["bodies"] = 2;
    state.counters["dynamic"] = 1;
    state.counters["colliders"] = static_cast<double>(s.world.getNumCollisionObjects());
    state.counters["joints"] = static_cast<double>(s.world.getNumConstraints());
    state.counters["rays"] = static_cast<double>(state.iterations());
}

void BM_YardSceneLoad(benchmark::State& state) {
    auto session = yard_session("load");
    if (!session) {
        state.SkipWithError("no yard game");
        return;
    }
    World& w = session->world();
    store_heaviest(w);
    // The session and the stored level are set up once; each round times the scene load together
    // with its first frame.
    for (auto _ : state) {
        if (!w.load_scene_now(1).ok) {
            state.SkipWithError("the play scene did not load");
            return;
        }
        w.run_frame(step_seconds);
    }
}

BENCHMARK(BM_YardSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareYardSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YardSceneLoad)->Unit(benchmark::kMillisecond);

// The whole yard autopilot run, once: every level chosen in the menu and won.
double autopilot_wall_ms() {
    auto session = yard_session("autopilot");
    if (!session) return -1;
    // The clock starts once the session is up, so starting the game is not part of the time.
    const auto t0 = std::chrono::steady_clock::now();
    const int status =
        run_autopilot({session->world(), [&] { session->frame(); }, session->frame_seconds()}, "all");
    const auto t1 = std::chrono::steady_clock::now();
    // A run that did not succeed gives -1, because its time would not stand for a full
    // play-through.
    if (status != 0) return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace
}  // namespace crane

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    if (!crane::bench::start_repeated(argc, argv, 5, true)) return 1;
    crane::bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Run once, after the benchmarks, and timed by its own clock, so it is not among the repeated
    // results.
    const double autopilot = crane::autopilot_wall_ms();

    using crane::bench::print_result;
    const double ours = reporter.seconds("BM_YardSceneFrame");
    const double bare = reporter.seconds("BM_BareYardSceneFrame");
    const double load = reporter.seconds("BM_YardSceneLoad");
    print_result("yard_scene_heaviest_frame", ours < 0 ? -1.0 : ours * 1e3, "ms");
    print_result("yard_scene_bullet_frame", bare < 0 ? -1.0 : bare * 1e3, "ms");
    // Guards against a missing time on either side and against dividing by zero. 0.3 ms over 0.1
    // ms gives 3.
    print_result("yard_scene_frame_ours_over_bullet", ours < 0 || bare <= 0 ? -1.0 : ours / bare, "x");
    print_result("yard_scene_load", load < 0 ? -1.0 : load * 1e3, "ms");
    print_result("yard_autopilot_wall", autopilot, "ms");
    return 0;
}
