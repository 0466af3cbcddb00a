// Keys bound to controls and to buttons, in the engine's own terms: a control's keys add
// up and reach every live listener when they go down and up; a button something covers
// is not pressed, and its pause key then does nothing rather than pausing time itself.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_router.h"
#include "tests/engine/ui/ui_probe.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

struct ControlProbe : Behaviour, KeyControlListener {
    std::vector<std::pair<std::string, float>> heard;
    void on_key_control(const std::string& control, float value) override { heard.emplace_back(control, value); }
};

KeyBindings table() {
    KeyBindings b;
    b.controls = {{SDL_SCANCODE_D, "slew", 1, "right"}, {SDL_SCANCODE_RIGHT, "slew", 1, "right"},
                  {SDL_SCANCODE_A, "slew", -1, "left"}};
    b.buttons = {{SDL_SCANCODE_SPACE, {"Ping"}, "pause", true}};
    return b;
}

// A button at the bottom left and, on a canvas above, a sheet that can cover the screen.
constexpr const char* covered_scene = R"({"objects": [
  {"name": "Events", "components": [{"type": "EventDispatcher"}]},
  {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
  {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
    {"name": "PauseButton", "components": [{"type": "Image"},
       {"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0], "anchored_position": [100, 100], "size": [80, 80]},
       {"type": "Button", "on_click": [{"target": "Probe", "class": "UiTestProbe", "operation": "Ping"}]}]}]},
  {"name": "Panels", "components": [{"type": "Canvas", "sort_order": 5}], "children": [
    {"name": "Sheet", "active": false, "components": [{"type": "Image"},
       {"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [1, 1]}]}]}]})";

TEST(ControlKeys, KeysOfOneControlAddUpAndEveryLiveListenerHearsEachChange) {
    test::FixtureWorld fx;
    InputRouter router{fx.world(), table()};
    auto& a = fx.make("A").add_component<ControlProbe>();
    auto& b = fx.make("B").add_component<ControlProbe>();
    router.key_down(SDL_SCANCODE_D);
    router.key_down(SDL_SCANCODE_RIGHT);  // two right keys: still 1
    router.key_down(SDL_SCANCODE_A);
    b.set_enabled(false);
    router.key_up(SDL_SCANCODE_D);
    router.key_up(SDL_SCANCODE_RIGHT);
    router.key_up(SDL_SCANCODE_A);
    // Summed, then clamped: right + right - left is 1.
    const std::vector<std::pair<std::string, float>> want = {{"slew", 1}, {"slew", 1}, {"slew", 1},
                                                             {"slew", 0}, {"slew", -1}, {"slew", 0}};
    EXPECT_EQ(a.heard, want);
    EXPECT_EQ(b.heard.size(), 3u) << "a disabled listener hears nothing";
    EXPECT_EQ(fx.world().axes().get("Horizontal2"), 0.0f) << "no axis written";
}

TEST(ControlKeys, APauseKeyLeavesACoveredButtonAloneAndDoesNotPauseByItself) {
    struct Case {
        bool covered;
        KeyboardState::Outcome outcome;
        int pings;
    } cases[] = {{false, KeyboardState::Outcome::button, 1}, {true, KeyboardState::Outcome::covered, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.covered);
        test::FixtureWorld fx;
        fx.world().set_screen_size(1280, 720);
        ASSERT_TRUE(fx.load(covered_scene));
        fx.object("Panels/Sheet").set_active(c.covered);
        fx.frames(1);
        KeyboardState keys(table());
        EXPECT_EQ(keys.key_down(SDL_SCANCODE_SPACE, fx.world()), c.outcome);
        keys.key_up(SDL_SCANCODE_SPACE, fx.world());
        InputRouter router{fx.world(), table()};
        router.key_down(SDL_SCANCODE_SPACE);
        EXPECT_EQ(fx.object("Probe").get_component<test::UiTestProbe>()->calls.size(),
                  static_cast<std::size_t>(2 * c.pings));
        EXPECT_EQ(fx.world().time_scale(), 1.0);
        EXPECT_FALSE(router.paused_by_key());
    }
}

}  // namespace
}  // namespace crane
