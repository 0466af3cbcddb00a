// Hold buttons: an axis held while pressed, zero once let go; two buttons on one axis;
// and two fingers on two controls at once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/hold_button.h"
#include "engine/input/onscreen_joystick.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/input/input_scene.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Presses, drags and lifts pointers on a loaded control panel and reads back the world's axes, so
// the UI's hit handling and the controls are tested together. Pointers go straight to UiSystem by
// finger number, with no router between. Each test, and each case in the table, builds its own
// world, so no held press carries over.
inline namespace CRANE_UNIT_ID {

constexpr Vec2 up_at{1140, 290};
constexpr Vec2 down_at{1140, 190};
constexpr Vec2 knob_at{200, 200};

// One pointer event and the axis value expected once it and one frame have run.
struct Step {
    enum Kind { down, drag, up } kind;
    int finger;
    Vec2 at;
    float hook;  // "VerticalHookPosition" afterwards
};

// Two buttons on one axis don't add up: the latest press still held sets the value. Up then down
// gives -1, not 1 + -1 = 0, and letting down go returns to 1 because up is still pressed.
TEST(HoldButton, HoldsItsAxisWhilePressed) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"press and release", {{Step::down, 0, up_at, 1}, {Step::up, 0, up_at, 0}}},
        {"the finger slides off before it lifts", {{Step::down, 0, down_at, -1}, {Step::drag, 0, {600, 400}, -1}, {Step::up, 0, {600, 400}, 0}}},
        {"two fingers on one button: held until the last lifts",
         {{Step::down, 0, up_at, 1}, {Step::down, 1, up_at, 1}, {Step::up, 0, up_at, 1}, {Step::up, 1, up_at, 0}}},
        {"up, then down pressed over it, up let go: down still holds",
         {{Step::down, 0, up_at, 1}, {Step::down, 1, down_at, -1}, {Step::up, 0, up_at, -1}, {Step::up, 1, down_at, 0}}},
        {"up, then down pressed over it, down let go: back to up",
         {{Step::down, 0, up_at, 1}, {Step::down, 1, down_at, -1}, {Step::up, 1, down_at, 1}, {Step::up, 0, up_at, 0}}},
        {"a press beside the buttons", {{Step::down, 0, {1000, 400}, 0}, {Step::up, 0, {1000, 400}, 0}}},
    };
    for (const auto& c : cases) {
        test::FixtureWorld fx;
        // A failed load ends the whole test here, not just this case.
        ASSERT_TRUE(fx.load(test::control_panel()));
        fx.frames(1);
        auto& ui = fx.world().system<ui::UiSystem>();
        int n = 0;
        for (const Step& s : c.steps) {
            ++n;
            if (s.kind == Step::down) ui.pointer_down(s.finger, s.at);
            if (s.kind == Step::drag) ui.pointer_drag(s.finger, s.at);
            if (s.kind == Step::up) ui.pointer_up(s.finger, s.at);
            fx.frames(1);
            EXPECT_EQ(fx.world().axes().get("VerticalHookPosition"), s.hook) << c.what << ", step " << n;
        }
    }
}

// No pointer is lifted and no frame runs after the presses, so each switch-off must let go within
// its own call. Deactivating the object and disabling only the component are both covered.
TEST(HoldButton, SwitchedOffWhileHeldLetsGo) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(test::control_panel()));
    fx.frames(1);
    auto& ui = fx.world().system<ui::UiSystem>();
    ui.pointer_down(0, down_at);
    ui.pointer_down(1, up_at);
    EXPECT_EQ(fx.world().axes().get("VerticalHookPosition"), 1);
    fx.object("Controls/HookUp").set_active(false);
    EXPECT_EQ(fx.world().axes().get("VerticalHookPosition"), -1) << "back to the button still held";
    fx.object("Controls/HookDown").get_component<HoldButton>()->set_enabled(false);
    EXPECT_EQ(fx.world().axes().get("VerticalHookPosition"), 0);
}

TEST(OnScreenControls, TwoFingersOnTwoControls) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(test::control_panel()));
    fx.frames(1);
    auto& ui = fx.world().system<ui::UiSystem>();
    const auto& axes = fx.world().axes();

    ui.pointer_down(3, knob_at);
    ui.pointer_down(7, up_at);
    // The offset from the knob's rest is (-30, 40), 50 long and so equal to the radius; divided by
    // 50 it gives -0.6 and 0.8.
    ui.pointer_drag(3, {170, 240});
    ui.pointer_drag(7, {1150, 300});  // the button finger wanders; the knob does not follow
    fx.frames(1);
    EXPECT_NEAR(axes.get("Horizontal2"), -0.6f, 1e-4f);
    EXPECT_NEAR(axes.get("Vertical2"), 0.8f, 1e-4f);
    EXPECT_EQ(axes.get("VerticalHookPosition"), 1);

    ui.pointer_up(7, {1150, 300});
    fx.frames(1);
    EXPECT_EQ(axes.get("VerticalHookPosition"), 0);
    EXPECT_NEAR(axes.get("Vertical2"), 0.8f, 1e-4f) << "the joystick is still held";

    // The button is pressed again before the joystick finger lifts, so that release happens while
    // another control is held.
    ui.pointer_down(7, down_at);
    ui.pointer_up(3, {170, 240});
    fx.frames(1);
    EXPECT_EQ(axes.get("Horizontal2"), 0);
    EXPECT_EQ(axes.get("Vertical2"), 0);
    EXPECT_EQ(axes.get("VerticalHookPosition"), -1) << "the joystick's release leaves the button alone";
}

}  // namespace
}  // namespace crane
