// The order in which the engine calls behaviours, and what handles read after destruction.
#include <gtest/gtest.h>

#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

struct Recorder : Behaviour {
    std::string label;
    void on_create() override { journal().push_back(label + ":create"); }
    void on_enable() override { journal().push_back(label + ":enable"); }
    void on_start() override { journal().push_back(label + ":start"); }
    void on_frame() override { journal().push_back(label + ":frame"); }
    void on_physics_step() override { journal().push_back(label + ":step"); }
    void on_disable() override { journal().push_back(label + ":disable"); }
    void on_destroy() override { journal().push_back(label + ":destroy"); }
    void on_quit() override { journal().push_back(label + ":quit"); }
    static void describe(ClassBuilder<Recorder>& c) { c.field("label", &Recorder::label); }
};
CRANE_CLASS(Recorder)

// No frame hook: must never be put on the frame list.
struct Quiet : Behaviour {
    int starts = 0;
    void on_start() override { ++starts; }
};
CRANE_CLASS(Quiet)

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    test::FixtureWorld fx;
};

const char* family = R"({"objects": [
  {"name": "P", "components": [{"type": "Recorder", "label": "P"}], "children": [
     {"name": "C", "components": [{"type": "Recorder", "label": "C"}]},
     {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "Off"}]}
  ]},
  {"name": "Q", "components": [{"type": "Recorder", "label": "Q", "enabled": false}]}
]})";

TEST_F(Lifecycle, SceneLoadCreatesParentsFirstThenEnablesThenStartsBeforeTheFirstFrame) {
    ASSERT_TRUE(fx.load(family));
    // Disabled Q is still created; inactive Off is not.
    EXPECT_EQ(journal(), (std::vector<std::string>{"P:create", "C:create", "Q:create", "P:enable", "C:enable"}));
    journal().clear();
    fx.frames(1, 0.02);
    EXPECT_EQ(journal(), (std::vector<std::string>{"P:start", "C:start", "P:step", "C:step", "P:frame", "C:frame"}));
}

TEST_F(Lifecycle, ActivationAndEnablingRunTheHooksOnce) {
    ASSERT_TRUE(fx.load(family));
    fx.frames(1);
    journal().clear();
    fx.object("P/Off").set_active(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Off:create", "Off:enable"}));
    journal().clear();
    fx.object("P").set_active(false);  // the whole family goes quiet
    EXPECT_EQ(journal(), (std::vector<std::string>{"P:disable", "C:disable", "Off:disable"}));
    journal().clear();
    fx.frames(1);
    EXPECT_TRUE(journal().empty());
    fx.object("P").set_active(true);
    fx.frames(1, 0.0);
    // Off starts now (it never ran a frame before); P and C do not start again.
    EXPECT_EQ(journal(), (std::vector<std::string>{"P:enable", "C:enable", "Off:enable", "Off:start", "P:frame", "C:frame",
                                                   "Off:frame"}));
    journal().clear();
    fx.object("Q").get_component<Recorder>()->set_enabled(true);
    fx.frames(1, 0.0);
    EXPECT_EQ(journal().front(), "Q:enable");
    EXPECT_EQ(journal()[1], "Q:start");
}

TEST_F(Lifecycle, BehavioursWithoutAFrameHookAreNotCalledPerFrame) {
    const ClassInfo* quiet = ClassRegistry::instance().find("Quiet");
    const ClassInfo* rec = ClassRegistry::instance().find("Recorder");
    ASSERT_TRUE(quiet && rec);
    EXPECT_FALSE(quiet->has_frame);
    EXPECT_FALSE(quiet->has_physics_step);
    EXPECT_TRUE(rec->has_frame);
    EXPECT_TRUE(rec->has_physics_step);
}

TEST_F(Lifecycle, QueuedDestructionWaitsForTheEndOfTheFrameAndHandlesThenReadUnset) {
    ASSERT_TRUE(fx.load(family));
    fx.frames(1);
    Handle<SceneObject> p = &fx.object("P");
    Handle<SceneObject> c = &fx.object("P/C");
    Handle<Recorder> rc = fx.object("P/C").get_component<Recorder>();
    Handle<Transform> tc = &fx.object("P/C").transform();
    journal().clear();
    fx.world().destroy(*p);
    EXPECT_TRUE(p && c && rc && tc);
    fx.frames(1, 0.0);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(tc);
    // A queued object still ran its frame; then every disable before any destroy. Off was
    // never active, so never created, so it gets no destroy hook either.
    EXPECT_EQ(journal(), (std::vector<std::string>{"P:frame", "C:frame", "P:disable", "C:disable", "P:destroy",
                                                   "C:destroy"}));
    EXPECT_EQ(fx.world().find_path("P"), nullptr);
}

// Destroys its own object inside its frame hook, at once, and its sibling too.
struct SelfDestroyer : Behaviour {
    Handle<SceneObject> other;
    void on_frame() override {
        if (SceneObject* o = other.get()) world().destroy_now(*o);
        world().destroy_now(object());
    }
    static void describe(ClassBuilder<SelfDestroyer>& c) { c.field("other", &SelfDestroyer::other); }
};
CRANE_CLASS(SelfDestroyer)

TEST_F(Lifecycle, DestroyAtOnceInsideAFrameHookIsSafe) {
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "A", "components": [{"type": "SelfDestroyer", "other": "B"}]},
      {"name": "B", "components": [{"type": "Recorder", "label": "B"}]},
      {"name": "C", "components": [{"type": "Recorder", "label": "C"}]}]})"));
    fx.frames(3);
    EXPECT_EQ(fx.world().find_path("A"), nullptr);
    EXPECT_EQ(fx.world().find_path("B"), nullptr);
    ASSERT_NE(fx.world().find_path("C"), nullptr);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "C:frame"), 3);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "B:frame"), 0);
}

TEST_F(Lifecycle, ComponentsAddedAtRunTimeJoinTheLifecycle) {
    auto& o = fx.make("Runtime");
    auto& r = o.add_component<Recorder>();
    r.label = "late";  // fields are set after creation when adding in code
    // Created and enabled inside add_component, before the label was set.
    EXPECT_EQ(journal(), (std::vector<std::string>{":create", ":enable"}));
    fx.frames(1, 0.0);
    EXPECT_EQ(journal().back(), "late:frame");
    auto* q = o.add_component_by_name("Quiet");
    ASSERT_NE(q, nullptr);
    fx.frames(1);
    EXPECT_EQ(static_cast<Quiet*>(q)->starts, 1);
    EXPECT_EQ(o.add_component_by_name("NoSuchThing"), nullptr);
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "NoSuchThing"));
}

TEST_F(Lifecycle, QuitCallsLiveBehavioursOnce) {
    ASSERT_TRUE(fx.load(family));
    fx.frames(1);
    journal().clear();
    fx.world().quit();
    fx.world().quit();
    EXPECT_EQ(journal(), (std::vector<std::string>{"P:quit", "C:quit"}));
}

}  // namespace
}  // namespace crane
