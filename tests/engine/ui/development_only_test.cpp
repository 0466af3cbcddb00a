// Development-only objects: present in development runs, switched off (and kept off)
// everywhere else, with nothing on or below them getting to start or be pressed.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/app_identity.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_probe.h"
#include "tests/engine/ui/ui_scene.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;
using test::probe_call;
using test::ui_box;

// Counts its starts, to see whether anything beside the marker came alive.
struct DevOnlyStartCounter : Behaviour {
    int starts = 0;
    void on_start() override { ++starts; }
};

// Sets the run's development flag for one test and puts it back.
struct DevelopmentFlag {
    bool was = AppIdentity::development();
    explicit DevelopmentFlag(bool on) { AppIdentity::set_development(on); }
    ~DevelopmentFlag() { AppIdentity::set_development(was); }
};

// A cheat panel marked development-only, with a button bound to the probe, and a hidden
// settings panel holding another marked object.
std::string dev_scene() {
    return R"({"templates": {
        "CheatCopy": {"name": "CheatCopy", "components": [{"type": "DevelopmentOnly"}]}},
      "objects": [
      {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
      {"name": "Events", "components": [{"type": "EventDispatcher"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Cheats", "components": [{"type": "DevOnlyStartCounter"}, {"type": "DevelopmentOnly"}],
         "children": [
          {"name": "AllOpen", "components": [{"type": "Button", "on_click": [)" +
           probe_call("Ping") + "]}, " + ui_box(0, 0, 100, 100) + R"(,
            {"type": "DevOnlyStartCounter"}]}]},
        {"name": "Settings", "active": false, "children": [
          {"name": "DebugInfo", "components": [{"type": "DevelopmentOnly"}]}]}]}]})";
}

bool developer_build() { return AppIdentity::built_for_development(); }

TEST(DevelopmentOnly, PresentOnlyInDevelopmentRuns) {
    struct Case {
        bool development;
        bool present;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        if (!c.development && developer_build()) continue;  // the build flag cannot be turned off
        SCOPED_TRACE(c.development ? "development" : "release");
        DevelopmentFlag flag(c.development);
        FixtureWorld fx;
        ASSERT_TRUE(fx.load(dev_scene()));
        fx.frames(2);

        SceneObject& cheats = fx.object("UI/Cheats");
        EXPECT_EQ(cheats.active_self(), c.present);
        // Nothing on or below a removed panel runs or can be pressed.
        EXPECT_EQ(cheats.get_component<DevOnlyStartCounter>()->starts, c.present ? 1 : 0);
        EXPECT_EQ(fx.object("UI/Cheats/AllOpen").get_component<DevOnlyStartCounter>()->starts, c.present ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(fx.world().system<ui::UiSystem>().press_button("UI/Cheats/AllOpen")), c.present);
        EXPECT_EQ(fx.object("Probe").get_component<test::UiTestProbe>()->calls.size(), c.present ? 1u : 0u);

        // Objects created later, or first shown later, are judged the same way.
        fx.object("UI/Settings").set_active(true);
        EXPECT_EQ(fx.object("UI/Settings/DebugInfo").active_self(), c.present);
        SceneObject& copy = fx.world().instantiate(*fx.world().find_template("CheatCopy"));
        EXPECT_EQ(copy.active_self(), c.present);
    }
}

TEST(DevelopmentOnly, OutsideDevelopmentStaysOffWhenSomethingTurnsItBackOn) {
    if (developer_build()) GTEST_SKIP() << "a development build";
    DevelopmentFlag flag(false);
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(dev_scene()));
    fx.frames(1);
    SceneObject& cheats = fx.object("UI/Cheats");
    ASSERT_FALSE(cheats.active_self());

    // A panel switch or a menu showing it again: it goes straight back off.
    cheats.set_active(true);
    EXPECT_FALSE(cheats.active_self());
    fx.frames(2);
    EXPECT_EQ(cheats.get_component<DevOnlyStartCounter>()->starts, 0);
    EXPECT_FALSE(fx.world().system<ui::UiSystem>().press_button("UI/Cheats/AllOpen"));

    // Turned on for the run (the --development option), it may be shown again.
    AppIdentity::set_development(true);
    cheats.set_active(true);
    EXPECT_TRUE(cheats.active_self());
    fx.frames(1);
    EXPECT_EQ(cheats.get_component<DevOnlyStartCounter>()->starts, 1);
}

}  // namespace
}  // namespace crane

CRANE_CLASS_NAMED(crane::DevOnlyStartCounter, "DevOnlyStartCounter")
