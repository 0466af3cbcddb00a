// The yard's touch joystick and the telescopic drag control.
#include <gtest/gtest.h>

#include "engine/ui/rect_box.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/fixture_world.h"
#include "yard/joystick.h"
#include "yard/telescopic_control.h"

namespace crane {
// Exercises the touch joystick and the telescopic control inside a loaded scene, in two ways. Some
// tests call Down, Drag and Up on the joystick directly; others send numbered pointers through
// UiSystem, which is where ownership by a finger comes in. A drag moves the knob at once, so the
// knob's position is checked straight after it, while input is read after a frame has run. The
// expected numbers come from two rules: a circle whose radius is 0.08 of the screen width, and an
// easing home of 20 times the frame's length.
inline namespace CRANE_UNIT_ID {

// A 1920 x 1080 screen, canvas units are pixels; the base's centre is at (400, 300).
constexpr const char* stick_scene = R"({"objects": [
  {"name": "Events", "components": [{"type": "EventDispatcher"}]},
  {"name": "UI", "components": [{"type": "Canvas", "reference_resolution": [1920, 1080]}], "children": [
    {"name": "Base", "components": [{"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0],
                                     "anchored_position": [400, 300], "size": [300, 300]},
                                    {"type": "Image", "raycast_target": false}],
     "children": [{"name": "Knob", "components": [{"type": "RectBox", "size": [100, 100]}, {"type": "Image"},
                                                  {"type": "Joystick"}]}]},
    {"name": "Telescope",
     "components": [{"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0], "anchored_position": [1500, 300],
                     "size": [200, 200]}, {"type": "Image"}, {"type": "TelescopicControl"}]}]}]})";

class Stick : public ::testing::Test {
protected:
    // The screen size is set before the scene is loaded, and one frame runs so that the layout is
    // in place before a test reads positions. A failed load here keeps the test body from running.
    void SetUp() override {
        fx.world().set_screen_size(1920, 1080);
        ASSERT_TRUE(fx.load(stick_scene));
        fx.frames(1);
    }
    Joystick& stick() { return *fx.object("UI/Base/Knob").get_component<Joystick>(); }
    Vec2 knob_screen() { return Vec2(fx.object("UI/Base/Knob").transform().position()); }
    // The knob is a child of the base and rests at its centre, so this is the knob's offset from
    // rest, the same quantity that input reports after a frame.
    Vec2 knob_local() { return Vec2(fx.object("UI/Base/Knob").transform().local_position()); }
    // Calls Drag without any pointer having been pressed, so a test can also drag a joystick that
    // is released. The event carries a position only.
    void drag_to(Vec2 p) {
        ui::PointerEvent e;
        e.position = p;
        stick().Drag(e);
    }
    test::FixtureWorld fx;
    const Vec2 centre{400, 300};
};

// The radius is 0.08 x 1920 = 153.6. An offset beyond it keeps its direction and is shortened to
// that length: (300, 300) is about 424 long, so each part becomes 153.6 / sqrt(2) = 108.6116.
TEST_F(Stick, DragFollowsTheFingerInsideACircleOfEightHundredthsOfTheScreenWidth) {
    // The offsets below are measured from the centre, so the knob has to start there.
    ASSERT_NEAR(glm::length(knob_screen() - centre), 0.0f, 1e-3f);
    struct Case {
        Vec2 offset;
        Vec2 knob;
        const char* why;
    } cases[] = {
        {{300, 0}, {153.6f, 0}, "held to the 153.6 px circle"},
        {{100, 0}, {100, 0}, "inside: under the finger"},
        {{0, -500}, {0, -153.6f}, "any direction"},
        {{300, 300}, {108.6116f, 108.6116f}, "diagonal, on the circle"},
        {{0, 153.5f}, {0, 153.5f}, "just inside"},
    };
    // The cases share one joystick with no Up between them. That works because a drag places the
    // knob by the finger's position, not by where the knob was before.
    for (const auto& c : cases) {
        stick().Down();
        drag_to(centre + c.offset);
        EXPECT_NEAR(knob_screen().x - centre.x, c.knob.x, 1e-3f) << c.why;
        EXPECT_NEAR(knob_screen().y - centre.y, c.knob.y, 1e-3f) << c.why;
        EXPECT_EQ(fx.object("UI/Base/Knob").transform().position().z, 0.0f);
        fx.frames(1);
        EXPECT_NEAR(stick().input.x, c.knob.x, 1e-3f) << c.why;
        EXPECT_NEAR(stick().input.y, c.knob.y, 1e-3f) << c.why;
    }
}

// 0.08 x 1080 = 86.4, so the radius comes from the current width and not from the one the scene
// was loaded with.
TEST_F(Stick, TheRadiusFollowsTheScreenWidthWhenTheScreenTurns) {
    fx.world().set_screen_size(1080, 1920);
    fx.frames(1);
    stick().Down();
    drag_to(centre + Vec2(300, 0));
    EXPECT_NEAR(knob_screen().x - centre.x, 86.4f, 1e-3f);
}

// Each released frame covers 20 x the frame's length of the way home. At 0.02 that is 0.4, so 100
// becomes 60; at 0.05 it is 1, the whole way.
TEST_F(Stick, ReleasedItEasesHomeByTwentyTimesTheFrameAndStandsStillWhenPaused) {
    stick().Down();
    drag_to(centre + Vec2(100, 0));
    // A frame while still held leaves the knob at 100, so the easing measured next starts from
    // there.
    fx.frames(1, 0.02);
    stick().Up();
    fx.frames(1, 0.02);
    EXPECT_NEAR(knob_local().x, 60.0f, 1e-3f);
    EXPECT_NEAR(stick().input.x, 60.0f, 1e-3f) << "input follows the knob, not zeroed at release";
    // With time stopped the easing gets no time to work with, so five frames leave the 60 as it
    // was.
    fx.world().set_time_scale(0);
    fx.frames(5, 0.02);
    EXPECT_NEAR(knob_local().x, 60.0f, 1e-3f);
    fx.world().set_time_scale(1);
    fx.frames(1, 0.05);
    // A share of exactly 1 lands on the centre itself, which is why these two compare without a
    // tolerance.
    EXPECT_EQ(knob_local(), Vec2(0, 0));
    EXPECT_EQ(stick().input, Vec2(0, 0));
}

// Drag does not ask whether the joystick is held: the knob jumps to 50 at once. The next frame
// finds it released and takes 0.4 of that off, leaving 30.
TEST_F(Stick, UpWhileReleasedChangesNothingAndADragWhileReleasedIsPulledBack) {
    stick().Up();
    fx.frames(1);
    EXPECT_FALSE(stick().isPressed);
    EXPECT_EQ(knob_local(), Vec2(0, 0));
    drag_to(centre + Vec2(50, 0));
    EXPECT_NEAR(knob_local().x, 50.0f, 1e-3f);
    fx.frames(1, 0.02);
    EXPECT_NEAR(knob_local().x, 30.0f, 1e-3f);
}

TEST_F(Stick, ThePointerOnTheKnobHoldsDragsAndReleasesIt) {
    auto& ui = fx.world().system<ui::UiSystem>();
    // The base has its raycast target switched off and the knob lies over its centre, so this
    // press is the knob's to take.
    ASSERT_TRUE(ui.pointer_down(3, centre));
    EXPECT_TRUE(stick().isPressed);
    // The finger goes far outside the knob and the circle; the drag still reaches the knob, which
    // stops at 153.6.
    ui.pointer_drag(3, centre + Vec2(400, 0));
    fx.frames(1);
    EXPECT_NEAR(stick().input.x, 153.6f, 1e-3f);
    fx.frames(10);
    EXPECT_NEAR(stick().input.x, 153.6f, 1e-3f) << "held: it stays";
    ui.pointer_up(3, centre + Vec2(400, 0));
    EXPECT_FALSE(stick().isPressed);
    fx.frames(30);
    EXPECT_LT(stick().input.x, 0.01f);
}

// The finger that took the knob keeps it: a second finger pressing, dragging or lifting
// on the knob changes nothing, and lifting the first releases it.
TEST_F(Stick, TheFingerThatTookTheKnobOwnsItUntilItLifts) {
    auto& ui = fx.world().system<ui::UiSystem>();
    ASSERT_TRUE(ui.pointer_down(1, centre));
    ui.pointer_drag(1, centre + Vec2(100, 0));
    // Pressed where the knob now is, not at the centre, so the second finger really lands on it.
    ui.pointer_down(2, centre + Vec2(100, 0));
    EXPECT_TRUE(stick().isPressed);
    ui.pointer_drag(2, centre + Vec2(0, -100));
    EXPECT_NEAR(knob_local().x, 100.0f, 1e-3f) << "the second finger does not move it";
    EXPECT_NEAR(knob_local().y, 0.0f, 1e-3f);
    ui.pointer_up(2, centre + Vec2(0, -100));
    EXPECT_TRUE(stick().isPressed) << "the second finger's lift does not release it";
    fx.frames(3);
    EXPECT_NEAR(stick().input.x, 100.0f, 1e-3f) << "still held under the first finger";
    // A drag by the owner straight after the other finger has come and gone shows that the
    // ownership was not lost on the way.
    ui.pointer_drag(1, centre + Vec2(50, 0));
    EXPECT_NEAR(knob_local().x, 50.0f, 1e-3f) << "the first finger still drives it";
    ui.pointer_up(1, centre + Vec2(50, 0));
    EXPECT_FALSE(stick().isPressed);
    fx.frames(30);
    EXPECT_LT(stick().input.x, 0.01f);
}

// Abandoned controls release the knob whichever finger holds it; that finger's later
// lift changes nothing, and a fresh finger can take the knob.
TEST_F(Stick, UpFromTheCodeReleasesTheKnobUnderAnyFinger) {
    auto& ui = fx.world().system<ui::UiSystem>();
    ASSERT_TRUE(ui.pointer_down(4, centre));
    ui.pointer_drag(4, centre + Vec2(80, 0));
    // Called with no pointer, so it has to release the knob although finger 4 has not lifted.
    stick().Up();
    EXPECT_FALSE(stick().isPressed);
    fx.frames(30);
    EXPECT_LT(stick().input.x, 0.01f) << "eased home though the finger is still down";
    // The knob has eased back to the centre by now, so a press there finds it again.
    ASSERT_TRUE(ui.pointer_down(5, centre));
    EXPECT_TRUE(stick().isPressed);
    // Finger 4 lifts only after finger 5 has taken the knob. Were the release not tied to the
    // owner, this would drop the new hold.
    ui.pointer_up(4, centre + Vec2(80, 0));
    EXPECT_TRUE(stick().isPressed) << "the old finger's lift leaves the new finger's hold";
    ui.pointer_drag(5, centre + Vec2(-60, 0));
    EXPECT_NEAR(knob_local().x, -60.0f, 1e-3f);
    ui.pointer_up(5, centre + Vec2(-60, 0));
    EXPECT_FALSE(stick().isPressed);
}

TEST_F(Stick, TheTelescopicControlLogsItsEventsAndWritesNoAxis) {
    const auto& t = *fx.object("UI/Telescope").get_component<TelescopicControl>();
    // The start position is the control's place on the screen: anchored to the corner at (1500,
    // 300), it reads the same numbers.
    EXPECT_NEAR(t.m_StartPos.x, 1500.0f, 1e-3f);
    EXPECT_NEAR(t.m_StartPos.y, 300.0f, 1e-3f);
    EXPECT_EQ(t.MovementRange, 100);
    EXPECT_EQ(t.horizontalAxisName, "Horizontal");
    auto& ui = fx.world().system<ui::UiSystem>();
    ASSERT_TRUE(ui.pointer_down(0, {1500, 300}));
    ui.pointer_drag(0, {1550, 300});
    ui.pointer_up(0, {1550, 300});
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "OnPointerDown"));
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "OnDrag"));
    // The doubled "On" is part of the logged text and has to match as it stands.
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "OnOnPointerUp"));
    // The drag went 50 pixels to the right, yet both axes still read zero: the events are logged
    // and go no further.
    EXPECT_EQ(fx.world().axes().get("Horizontal"), 0.0f);
    EXPECT_EQ(fx.world().axes().get("Vertical"), 0.0f);
}

}  // namespace
}  // namespace crane
