// The behaviours of the small demo game of the test fixtures (tests/fixtures/games/
// demo.json), which shows the engine at work without the crane game's content:
// a spawner copying a template on a delayed call, a routine that moves on to the next
// scene, and a survivor that counts the scenes it has seen.
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"

namespace crane {
namespace {

class DemoSpawner : public Behaviour {
public:
    TemplateRef piece;
    float interval = 0.25f;
    int limit = 4;
    Vec3 step{1.5f, 0, 0};

    void on_start() override { call_repeating("Spawn", interval, interval); }
    void Spawn() {
        if (!piece) return;
        const Vec3 at = transform().position() + step * static_cast<float>(spawned_);
        world().instantiate(*piece.get(), at, Quat(1, 0, 0, 0));
        ++spawned_;
        Log::info("Spawned piece " + std::to_string(spawned_) + " at " + format_vec3(at));
        if (spawned_ >= limit) cancel_calls("Spawn");
    }
    static void describe(ClassBuilder<DemoSpawner>& c) {
        c.field("piece", &DemoSpawner::piece)
            .field("interval", &DemoSpawner::interval)
            .field("limit", &DemoSpawner::limit)
            .field("step", &DemoSpawner::step)
            .operation("Spawn", &DemoSpawner::Spawn);
    }

private:
    int spawned_ = 0;
};
CRANE_CLASS(DemoSpawner)

class DemoSceneTimer : public Behaviour {
public:
    float delay = 0.5f;
    std::string next_scene;

    void on_start() override { start_routine(wait_then_leave()); }
    static void describe(ClassBuilder<DemoSceneTimer>& c) {
        c.field("delay", &DemoSceneTimer::delay).field("next_scene", &DemoSceneTimer::next_scene);
    }

private:
    Routine wait_then_leave() {
        co_await wait_seconds(delay);
        Log::info("Timer done in " + world().scene_name() + "; next: " + next_scene);
        co_await next_frame();
        if (!next_scene.empty()) world().load_scene(next_scene);
    }
};
CRANE_CLASS(DemoSceneTimer)

// Rings when tapped: a pointer press on its collider.
class DemoBell : public Behaviour {
public:
    void on_pointer_press() override { Log::info("Bell rung: " + std::to_string(++rings_)); }

private:
    int rings_ = 0;
};
CRANE_CLASS(DemoBell)

// A menu button's target: goes to the named scene.
class DemoMenu : public Behaviour {
public:
    void GoTo(const std::string& scene) {
        Log::info("Menu: going to " + scene);
        world().load_scene(scene);
    }
    static void describe(ClassBuilder<DemoMenu>& c) { c.operation("GoTo", &DemoMenu::GoTo); }
};
CRANE_CLASS(DemoMenu)

// Lives across scene loads and keeps a count in the preference store.
class DemoVisitCounter : public Behaviour {
public:
    void on_create() override {
        // The scene that brings it is visited again and again: keep the first one only.
        if (keeper_ && keeper_.get() != this) {
            world().destroy(object());
            return;
        }
        keeper_ = this;
        object().set_survives_loads(true);
    }
    void on_frame() override {
        if (world().scene_name() == last_scene_) return;
        last_scene_ = world().scene_name();
        const int visits = world().prefs().get_int("DemoVisits") + 1;
        world().prefs().set_int("DemoVisits", visits);
        Log::info("Visit " + std::to_string(visits) + ": scene " + last_scene_);
    }

private:
    static inline Handle<DemoVisitCounter> keeper_;
    std::string last_scene_;
};
CRANE_CLASS(DemoVisitCounter)

}  // namespace
}  // namespace crane
