// The on-screen joystick: drags within and past its radius, spring-back, fingers that
// are not its own, and a canvas scaled for a larger screen.
#include <gtest/gtest.h>

#include "engine/input/onscreen_joystick.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/input/input_scene.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Presses, drags and lifts numbered fingers through the UI system and checks what the on-screen
// joystick makes of them. A drag is measured from the point of the press, divided by the radius
// and clipped to a length of 1; the result goes to two named world axes while the knob moves by
// the same clipped offset. Pad loads the control panel, runs one frame and keeps pointers into the
// scene, so a test must see that stick is not null before using the rest. The axes change inside
// the pointer calls themselves, so several tests read them without running a frame.
inline namespace CRANE_UNIT_ID {

// Wide enough for expected values written to five digits, such as 0.70711 for 1/sqrt(2), which is
// off by about 0.000003.
constexpr float tol = 1e-4f;

struct Pad {
    test::FixtureWorld fx;
    ui::UiSystem* ui = nullptr;
    OnScreenJoystick* stick = nullptr;
    ui::RectBox* knob = nullptr;

    explicit Pad(const std::string& fields = "") {
        // With no fields the call without arguments is used, so the panel keeps its own defaults.
        // A failed load leaves the three pointers null.
        if (fields.empty() ? !fx.load(test::control_panel()) : !fx.load(test::control_panel(fields))) return;
        fx.frames(1);
        ui = &fx.world().system<ui::UiSystem>();
        stick = fx.object("Controls/Pad/Knob").get_component<OnScreenJoystick>();
        knob = fx.object("Controls/Pad/Knob").get_component<ui::RectBox>();
    }
    Vec2 axes(const char* h = "Horizontal2", const char* v = "Vertical2") {
        return {fx.world().axes().get(h), fx.world().axes().get(v)};
    }
    Vec2 knob_centre() const { return knob->screen_rect().centre(); }
};

TEST(OnScreenJoystick, DragWithinAndPastItsRadius) {
    // The knob rests at (200, 200) with a radius of 50, so a drag of 30 to the right gives 30 / 50
    // = 0.6. A drag of (100, 100) is about 141 long and is cut to 50, or 35.355 along each
    // direction.
    struct Case {
        Vec2 press, drag_to;
        Vec2 axes;
        Vec2 knob_centre;
        const char* why;
    } cases[] = {
        {{200, 200}, {230, 200}, {0.6f, 0}, {230, 200}, "right, inside the radius"},
        {{200, 200}, {200, 160}, {0, -0.8f}, {200, 160}, "down, inside"},
        {{200, 200}, {300, 200}, {1, 0}, {250, 200}, "past the radius: held at its rim"},
        {{200, 200}, {300, 300}, {0.70711f, 0.70711f}, {235.355f, 235.355f}, "diagonal past the rim: a circle, not a square"},
        {{215, 190}, {245, 190}, {0.6f, 0}, {230, 200}, "off-centre press: the drag counts, not where it began"},
        {{200, 200}, {200, 200}, {0, 0}, {200, 200}, "pressed, not moved"},
    };
    // A new Pad for each case, so no finger is still down and no axis still set from the one
    // before.
    for (const auto& c : cases) {
        Pad pad;
        ASSERT_NE(pad.stick, nullptr);
        ASSERT_TRUE(pad.ui->pointer_down(0, c.press)) << c.why;
        pad.ui->pointer_drag(0, c.drag_to);
        pad.fx.frames(1);
        EXPECT_NEAR(pad.axes().x, c.axes.x, tol) << c.why;
        EXPECT_NEAR(pad.axes().y, c.axes.y, tol) << c.why;
        EXPECT_NEAR(pad.stick->value().x, c.axes.x, tol) << c.why;
        EXPECT_NEAR(pad.knob_centre().x, c.knob_centre.x, 1e-3f) << c.why;
        EXPECT_NEAR(pad.knob_centre().y, c.knob_centre.y, 1e-3f) << c.why;
        // Holding depends on the press, not on movement: the last case has both axes at zero and
        // is still held.
        EXPECT_TRUE(pad.stick->held());
    }
}

TEST(OnScreenJoystick, SpringsBackWhenReleasedOrSwitchedOff) {
    struct Case {
        const char* how;
        std::function<void(Pad&)> let_go;
    } cases[] = {
        {"finger lifted over the knob", [](Pad& p) { p.ui->pointer_up(0, {240, 230}); }},
        {"finger lifted far away", [](Pad& p) { p.ui->pointer_up(0, {900, 600}); }},
        {"control switched off mid-drag", [](Pad& p) { p.stick->set_enabled(false); }},
        {"its object deactivated mid-drag", [](Pad& p) { p.fx.object("Controls/Pad").set_active(false); }},
    };
    for (const auto& c : cases) {
        Pad pad;
        ASSERT_NE(pad.stick, nullptr);
        pad.ui->pointer_down(0, {200, 200});
        // The drag (40, 30) is exactly 50 long, so it reaches the rim without being cut: the axes
        // are 0.8 and 0.6.
        pad.ui->pointer_drag(0, {240, 230});
        pad.fx.frames(1);
        ASSERT_NEAR(pad.axes().x, 0.8f, tol) << c.how;
        c.let_go(pad);
        pad.fx.frames(1);
        EXPECT_EQ(pad.axes(), Vec2(0, 0)) << c.how;
        EXPECT_FALSE(pad.stick->held()) << c.how;
        EXPECT_EQ(pad.knob->anchored_position, Vec2(0, 0)) << c.how;
    }
}

TEST(OnScreenJoystick, RestsWhereItWasPutWhenTaken) {
    // A scene may move the knob (or hide it off screen) between uses; it springs back
    // there, not to where it first stood.
    Pad pad;
    ASSERT_NE(pad.stick, nullptr);
    pad.knob->anchored_position = {20, -10};
    pad.fx.frames(1);
    // The knob's centre now stands at (220, 190), so the press has to follow it there.
    pad.ui->pointer_down(0, {220, 190});
    pad.ui->pointer_drag(0, {220, 290});
    pad.fx.frames(1);
    // The drag of 100 upwards is cut to 50 and added to the resting place: -10 + 50 = 40.
    EXPECT_EQ(pad.knob->anchored_position, Vec2(20, 40));
    EXPECT_NEAR(pad.axes().y, 1.0f, tol);
    pad.ui->pointer_up(0, {220, 290});
    EXPECT_EQ(pad.knob->anchored_position, Vec2(20, -10));
}

TEST(OnScreenJoystick, IgnoresASecondFingerOnTheSameKnob) {
    Pad pad;
    ASSERT_NE(pad.stick, nullptr);
    pad.ui->pointer_down(0, {200, 200});
    pad.ui->pointer_drag(0, {220, 200});
    pad.ui->pointer_down(1, {210, 200});
    // Were this drag followed, the horizontal axis would turn negative instead of staying at 20 /
    // 50 = 0.4.
    pad.ui->pointer_drag(1, {150, 150});
    EXPECT_NEAR(pad.axes().x, 0.4f, tol) << "the second finger's drag changes nothing";
    pad.ui->pointer_up(1, {150, 150});
    EXPECT_TRUE(pad.stick->held()) << "nor does its lift";
    EXPECT_NEAR(pad.axes().x, 0.4f, tol);
    pad.ui->pointer_drag(0, {200, 230});
    EXPECT_NEAR(pad.axes().y, 0.6f, tol);
    pad.ui->pointer_up(0, {200, 230});
    EXPECT_EQ(pad.axes(), Vec2(0, 0));
}

TEST(OnScreenJoystick, SceneFieldsNameTheAxesAndOneMayBeLeftOut) {
    Pad pad(R"("horizontal_axis": "Moving", "vertical_axis": "", "radius": 25)");
    ASSERT_NE(pad.stick, nullptr);
    EXPECT_EQ(pad.stick->radius, 25.0f);
    // A marker value: it would be overwritten if an empty axis name fell back to a default one.
    pad.fx.world().axes().set("Vertical", 0.5f);
    pad.ui->pointer_down(0, {200, 200});
    // The drag (-10, 60) is 60.828 long, past the radius of 25, so the horizontal part is -10 /
    // 60.828 = -0.16440.
    pad.ui->pointer_drag(0, {190, 260});
    EXPECT_NEAR(pad.fx.world().axes().get("Moving"), -0.16440f, 1e-4f);
    EXPECT_FALSE(pad.fx.world().axes().has("")) << "an empty name writes nothing";
    EXPECT_EQ(pad.fx.world().axes().get("Vertical"), 0.5f) << "the default axes are not touched";
    EXPECT_FALSE(pad.fx.world().axes().has("Horizontal2"));
}

TEST(OnScreenJoystick, ScaledCanvasKeepsTheRadiusInCanvasUnits) {
    // Twice the reference screen: the canvas scales by 2, so 50 canvas units are 100 pixels.
    test::FixtureWorld fx;
    // The size is set before the scene loads. Pad loads in its constructor, which is why this test
    // builds its own world.
    fx.world().set_screen_size(2560, 1440);
    ASSERT_TRUE(fx.load(test::control_panel()));
    fx.frames(1);
    auto& ui = fx.world().system<ui::UiSystem>();
    ASSERT_TRUE(ui.pointer_down(0, {400, 400}));
    // 60 pixels are 30 canvas units, and 30 / 50 = 0.6. The next drag, 200 pixels or 100 units, is
    // cut to 50.
    ui.pointer_drag(0, {460, 400});
    EXPECT_NEAR(fx.world().axes().get("Horizontal2"), 0.6f, tol);
    ui.pointer_drag(0, {400, 600});
    EXPECT_NEAR(fx.world().axes().get("Vertical2"), 1.0f, tol);
    EXPECT_EQ(fx.object("Controls/Pad/Knob").get_component<ui::RectBox>()->anchored_position, Vec2(0, 50));
}

TEST(OnScreenJoystick, ZeroRadiusStaysPut) {
    Pad pad(R"("horizontal_axis": "Horizontal2", "vertical_axis": "Vertical2", "radius": 0)");
    ASSERT_NE(pad.stick, nullptr);
    pad.ui->pointer_down(0, {200, 200});
    pad.ui->pointer_drag(0, {260, 200});
    // Dividing the drag by a radius of zero would give an infinity or a NaN, and neither equals 0.
    EXPECT_EQ(pad.axes(), Vec2(0, 0));
    EXPECT_EQ(pad.knob->anchored_position, Vec2(0, 0));
}

}  // namespace
}  // namespace crane
