// The heaviest bridge mission as the game plays it headless: its scene loaded through the
// router's choice of level, the autopilot's flight through the virtual axes replayed (so
// its own looking about stays out), one physics step a frame. Beside it the best bare
// Bullet loop we know (from the physics benchmark: static pieces asleep and out of the
// bounds update, collision detection alone, filter groups keeping out pairs that cannot
// report) over the same colliders, with the hook's trigger run along the path the crane
// took and the same four rays a step that the hook's lift rule casts. And the scene's
// load: file to first frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "bench/bare_bullet.h"
#include "bench/result_reporter.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/input_axes.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "tools/autopilot/crane_pilot.h"

namespace crane {
namespace {

constexpr double step_seconds = 0.02;  // one physics step a frame
constexpr float ray_length = 100.0f;

struct Level {
    std::string game;
    int scene = 0;  // build index of the mission scene
    int bridge = 0, level = 0;
    std::string name() const {
        return game + " scene " + std::to_string(scene) + " bridge " + std::to_string(bridge) + " level " +
               std::to_string(level);
    }
};

// Last level of every bridge of every mission scene: each shows the most built.
std::vector<Level> candidates() {
    struct Scene {
        const char* game;
        int index;
        std::vector<int> levels;
    };
    const Scene scenes[] = {{"bridge", 1, {4, 4, 6, 5, 8, 7, 14}},
                            {"bridge-classic", 1, {3, 5, 5, 5, 9}},
                            {"bridge", 2, {4, 7, 10}},
                            {"bridge", 3, {5, 5, 5}}};
    std::vector<Level> out;
    for (const Scene& s : scenes)
        for (std::size_t b = 0; b < s.levels.size(); ++b)
            out.push_back({s.game, s.index, static_cast<int>(b), s.levels[b] - 1});
    return out;
}

std::filesystem::path temp_root() {
    return std::filesystem::temp_directory_path() / ("crane-bench-bridge-" + std::to_string(::getpid()));
}

std::string temp_dir(const std::string& stem) {
    const auto p = temp_root() / stem;
    std::filesystem::create_directories(p);
    return p.string();
}

// A headless game at its menu, ready to enter a level.
std::unique_ptr<GameSession> open_game(const std::string& game) {
    Options o;
    o.game = game;
    o.headless = true;
    o.data_dir = temp_dir(game);
    auto s = std::make_unique<GameSession>(o);
    if (!s->start()) return nullptr;
    return s;
}

// Loads the level's scene as the router would after the menu's choice; with its first
// frame, where the manager sets the level up.
bool enter(World& w, const Level& l) {
    w.prefs().set_int("ChosenLocation", l.scene - 1);
    w.prefs().set_int("ChosenBridge", l.bridge);
    w.prefs().set_int("ChosenLevel", l.level);
    if (!w.load_scene_now(l.scene).ok) return false;
    w.run_frame(step_seconds);
    return true;
}

std::size_t colliders_of(World& w) {
    const PhysicsWorld* p = w.find_system<PhysicsWorld>();
    return p ? p->collider_count() : 0;
}

const Level& heaviest() {
    static const Level chosen = [] {
        Level best;
        std::size_t most = 0;
        std::map<std::string, std::unique_ptr<GameSession>> games;
        for (const Level& l : candidates()) {
            auto& g = games[l.game];
            if (!g) g = open_game(l.game);
            if (!g || !enter(g->world(), l)) continue;
            const std::size_t n = colliders_of(g->world());
            if (n > most) most = n, best = l;
        }
        return best;
    }();
    return chosen;
}

// ------------------------------------------------------------------ our frame

struct HookPose {
    Vec3 hook{0};
    Vec3 down_from{0};  // where the lift rule's downward ray starts
};

// What the player's controls wrote for one frame.
constexpr const char* control_axes[] = {"Horizontal2", "Vertical2", "VerticalHookPosition", "Moving"};
using AxesFrame = std::array<float, 4>;

struct OurMission {
    std::unique_ptr<GameSession> game;
    std::unique_ptr<CranePilot> pilot;
    Level level;
    bool ok = false;

    explicit OurMission(const Level& l) : level(l) {
        game = open_game(l.game);
        ok = game && restart();
    }
    bool restart() {
        pilot.reset();
        if (!enter(game->world(), level)) return false;
        pilot = std::make_unique<CranePilot>(game->world());
        std::string why;
        return pilot->ready(why);
    }
    World& world() { return game->world(); }

    // The hook the pilot drives.
    SceneObject* hook() {
        World& w = world();
        if (SceneObject* d = w.find_path("Derek"); d && d->active_in_hierarchy()) return w.find_path("Derek/Hook");
        if (SceneObject* h = w.find_path("Crane/Top/Trolley/Hook")) return h;
        return w.find_path("Crane/Hook");
    }
    // Where the hook is and where its crane casts the downward ray from: the truck's hook
    // casts from itself, the others from the crane's origin.
    HookPose pose() {
        SceneObject* h = hook();
        const Vec3 at = h->transform().position();
        if (h->name() == "Hook" && h->parent() && h->parent()->name() == "Crane") return {at, at};
        SceneObject* crane = h;
        while (crane->parent()) crane = crane->parent();
        return {at, crane->transform().position()};
    }

    AxesFrame axes() const {
        AxesFrame a{};
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = game->world().axes().get(control_axes[i]);
        return a;
    }
    // One frame of a recorded flight: the game alone, as with a player at the controls.
    void replay(const AxesFrame& a) {
        InputAxes& axes = world().axes();
        for (std::size_t i = 0; i < a.size(); ++i) axes.set(control_axes[i], a[i]);
        world().run_frame(step_seconds);
    }
};

struct Recording;
const Recording& recording();

void BM_MissionFrame(benchmark::State& state);

void BM_SceneLoad(benchmark::State& state) {
    const Level& l = heaviest();
    auto g = open_game(l.game);
    if (!g) {
        state.SkipWithError("no game");
        return;
    }
    for (auto _ : state)
        if (!enter(g->world(), l)) state.SkipWithError("the scene did not load");
}

// ------------------------------------------------------------------ bare Bullet

// Every collider of the loaded level as a box at its world pose; the hook's own trigger
// is left out and driven along the recorded path instead.
struct BoxCopy {
    btTransform pose;
    btVector3 half;
    bool trigger = false;
};

struct Recording {
    std::vector<BoxCopy> boxes;
    btVector3 hook_half{0.4f, 0.4f, 0.4f};
    std::vector<HookPose> path;
    std::vector<AxesFrame> controls;  // frame by frame, from the level's start to its win
    bool won = false;
};

const Recording& recording() {
    static const Recording rec = [] {
        Recording r;
        OurMission m(heaviest());
        if (!m.ok) return r;
        const SceneObject* hook = m.hook();
        m.world().visit_objects([&](SceneObject& o) {
            if (!o.active_in_hierarchy()) return;
            for (CollisionBox* c : o.get_components<CollisionBox>()) {
                if (!c->enabled() || !c->in_simulation()) continue;
                const Transform& t = o.transform();
                const Vec3 s = c->size() * t.world_scale() * 0.5f;
                const Vec3 at = Vec3(t.world_matrix() * Vec4(c->center(), 1.0f));
                if (&o == hook) {
                    r.hook_half = btVector3(s.x, s.y, s.z);
                    continue;
                }
                r.boxes.push_back({detail::to_bt(at, t.rotation()), btVector3(s.x, s.y, s.z), c->is_trigger()});
            }
        });
        // The path of a whole level, as the pilot flew it.
        for (int i = 0; i < 60000 && !r.won; ++i) {
            r.path.push_back(m.pose());
            m.pilot->step();
            r.controls.push_back(m.axes());
            m.world().run_frame(step_seconds);
            r.won = m.pilot->won();
        }
        return r;
    }();
    return rec;
}

struct BareBest : bench::BareBulletWorld {
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btBoxShape hook_shape;
    btCollisionObject hook;
    const std::vector<HookPose>& path;
    std::size_t frame = 0;
    long long enters = 0;

    explicit BareBest(const Recording& r) : hook_shape(r.hook_half), path(r.path) {
        world.setForceUpdateAllAabbs(false);
        for (const BoxCopy& b : r.boxes) {
            shapes.push_back(std::make_unique<btBoxShape>(b.half));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(b.pose);
            o->setActivationState(ISLAND_SLEEPING);
            if (b.trigger) {
                o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                world.addCollisionObject(o.get(), sensor_group, moving_group | sensor_group);
            } else {
                world.addCollisionObject(o.get(), static_group, sensor_group);
            }
            objects.push_back(std::move(o));
        }
        hook.setCollisionShape(&hook_shape);
        hook.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        hook.setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(&hook, sensor_group, static_group | sensor_group);
    }

    std::size_t run_frame() {
        const HookPose& p = path[frame++ % path.size()];
        hook.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::to_bt(p.hook)));
        world.performDiscreteCollisionDetection();
        enters += count_new_touches();
        // The lift rule: up from the load and back, down from the crane and back.
        const btVector3 up(0, ray_length, 0);
        const btVector3 h = detail::to_bt(p.hook), d = detail::to_bt(p.down_from);
        return ray_hits(h, h + up) + ray_hits(h + up, h) + ray_hits(d, d - up) + ray_hits(d - up, d);
    }
};

void BM_BareBestFrame(benchmark::State& state) {
    const Recording& r = recording();
    if (r.path.empty()) {
        state.SkipWithError("no recording");
        return;
    }
    BareBest w(r);
    std::size_t hits = 0;
    for (auto _ : state) hits += w.run_frame();
    benchmark::DoNotOptimize(hits);
    state.counters["colliders"] = static_cast<double>(r.boxes.size() + 1);
    state.counters["enters"] = static_cast<double>(w.enters);
}

// The pilot's flight replayed: its own looking about stays out of the frame.
void BM_MissionFrame(benchmark::State& state) {
    const Recording& r = recording();
    OurMission m(heaviest());
    if (!m.ok || !r.won) {
        state.SkipWithError("the heaviest level did not load or was not won");
        return;
    }
    std::size_t at = 0;
    long long restarts = 0;
    for (auto _ : state) {
        if (at == r.controls.size()) {
            state.PauseTiming();
            // The replay must fly as the pilot did, or the frames measured are not a level's.
            if (!m.pilot->won()) {
                state.SkipWithError("the replayed flight did not win");
                break;
            }
            m.restart();
            at = 0;
            ++restarts;
            state.ResumeTiming();
        }
        m.replay(r.controls[at++]);
    }
    state.counters["colliders"] = static_cast<double>(colliders_of(m.world()));
    state.counters["restarts"] = static_cast<double>(restarts);
}

BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBestFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace crane

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    if (!crane::bench::start_repeated(argc, argv, 5, true)) return 1;
    // Chosen before the clocks run, and named so the numbers can be read against it.
    std::printf("heaviest mission: %s\n", crane::heaviest().name().c_str());
    crane::bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    using crane::bench::print_result;
    auto scaled = [&](const char* name, double unit) {
        const double s = reporter.seconds(name);
        return s < 0 ? -1.0 : s * unit;
    };
    const double ours = scaled("BM_MissionFrame", 1e3);
    const double bare = scaled("BM_BareBestFrame", 1e3);
    print_result("bridge_scene_frame", ours, "ms");
    print_result("bridge_scene_bullet_best_frame", bare, "ms");
    print_result("bridge_scene_frame_over_best", ours < 0 || bare <= 0 ? -1.0 : ours / bare, "x");
    print_result("bridge_scene_load", scaled("BM_SceneLoad", 1e3), "ms");
    std::error_code ignored;
    std::filesystem::remove_all(crane::temp_root(), ignored);
    return 0;
}
