// Device input into the world without a display: SDL events built by hand go through
// the window's event handling and the input router to the UI, the axes, the time scale
// and the screen size.
#include <gtest/gtest.h>

#include "engine/host/window_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/render/render_probe.h"
#include "tests/harness/fixture_world.h"

namespace crane::host {
// Feeds single events through RouterFixture, whose send passes them to handle_window_event
// together with a window size. Button presses are counted by a probe component in the loaded
// scene; axes, time scale, screen size and the quit flag are read back from the world. The router
// remembers keys held, pointers down and a running pause from one event to the next, so the order
// of sends is part of each test. Event positions count from the top of the window, while the
// scene's button rectangles count from the bottom.
inline namespace CRANE_UNIT_ID {

using test::probe_button;
using test::RenderTestProbe;

TEST(ScreenPoints, WindowAndTouchPositionsTurnIntoBottomLeftPixels) {
    struct Case {
        Vec2 window_point;
        PixelSize window, drawable;
        Vec2 screen;
    } cases[] = {
        {{0, 0}, {1280, 720}, {1280, 720}, {0, 719}},          // top-left: the top pixel row
        {{1279, 719}, {1280, 720}, {1280, 720}, {1279, 0}},    // bottom-right
        {{640, 360}, {1280, 720}, {1280, 720}, {640, 359}},
        {{100, 50}, {640, 360}, {1280, 720}, {200, 619}},      // a screen of twice the density
    };
    for (const auto& c : cases) {
        // The point is scaled to drawable pixels, then y is turned over as height - 1 - y. For
        // (100, 50) in a 640x360 window drawn at 1280x720 that gives x = 200 and y = 719 - 100 =
        // 619.
        const Vec2 got = window_to_screen(c.window_point, c.window, c.drawable);
        EXPECT_EQ(got, c.screen) << c.window_point.x << "," << c.window_point.y;
    }
    // Touch positions are fractions of the screen, spread over size - 1, so 1 lands on the last
    // pixel: 1 * 1280 for a width of 1281.
    EXPECT_EQ(touch_to_screen({0, 0}, {1281, 721}), Vec2(0, 720));
    EXPECT_EQ(touch_to_screen({1, 1}, {1281, 721}), Vec2(1280, 0));
    EXPECT_EQ(touch_to_screen({2, -1}, {1281, 721}), Vec2(1280, 720));  // clamped
}

// Go and Pause sit on a working canvas. Camera sits on a disabled one, so it can be found in the
// scene but not pressed until a test enables that canvas. The last argument of each button is the
// name the probe counts it under.
std::string button_scene() {
    return R"({"objects": [
      {"name": "Probe", "components": [{"type": "RenderTestProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectBox"}], "children": [)" +
           probe_button("Go", 100, 100, 200, 80, "Clicked") + "," + probe_button("Pause", 1000, 600, 80, 80, "PausePressed") +
           R"(]},
      {"name": "Off", "components": [{"type": "Canvas", "enabled": false}, {"type": "RectBox"}], "children": [)" +
           probe_button("Camera", 500, 500, 80, 80, "Button_Camera") + R"(]},
      {"name": "Events", "components": [{"type": "EventDispatcher"}]}]})";
}

// SDL_Event is a union, so motion and button events need their own member filled in. Any type
// other than motion is treated as a left button event.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}

// SDL gives finger positions as fractions from 0 to 1 with y from the top, so the tests write a
// height h above the bottom as 1 - h / 720.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the scancode is set and the key symbol stays 0, so bindings are reached by scancode alone.
SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// fx has to stay declared before router: the router is built from its world, and members are
// destroyed in reverse order, so the router goes first.
struct RouterFixture {
    test::FixtureWorld fx;
    InputRouter router{fx.world(), KeyBindings::crane_defaults()};
    PixelSize size{1280, 720};
    RenderTestProbe* probe = nullptr;

    RouterFixture() {
        // ASSERT_TRUE returns from the function it is in and does not compile in a constructor, so
        // a failed load is only recorded here.
        EXPECT_TRUE(fx.load(button_scene()));
        fx.frames(1);
        probe = fx.object("Probe").get_component<RenderTestProbe>();
    }
    // The same size serves as window and drawable, so positions are not scaled for density. A test
    // that changes size before a send acts out a resize.
    WindowRequests send(const SDL_Event& e) { return handle_window_event(router, e, size, size); }
};

TEST(InputRouter, MouseClickReachesTheButtonUnderIt) {
    RouterFixture f;
    // The Go button covers y 100..180 from the bottom: window rows 539..619.
    f.send(mouse(SDL_MOUSEBUTTONDOWN, 150, 580));
    EXPECT_EQ(f.router.pointers_down(), 1u);
    // The pointer moves from y 139 to y 129, both within the button's 100..180, so the small drag
    // still ends as a click.
    f.send(mouse(SDL_MOUSEMOTION, 160, 590));
    f.send(mouse(SDL_MOUSEBUTTONUP, 160, 590));
    EXPECT_EQ(f.probe->count("Clicked"), 1);
    EXPECT_EQ(f.router.pointers_down(), 0u);
    // Released away from the button: no click.
    f.send(mouse(SDL_MOUSEBUTTONDOWN, 150, 580));
    f.send(mouse(SDL_MOUSEBUTTONUP, 700, 100));
    EXPECT_EQ(f.probe->count("Clicked"), 1);
    // Above the button in window rows (which are bottom-up 100..180 only after the turn).
    f.send(mouse(SDL_MOUSEBUTTONDOWN, 150, 150));
    f.send(mouse(SDL_MOUSEBUTTONUP, 150, 150));
    // Row 150 is y 569, far above the button. Without turning y over, 150 would fall inside
    // 100..180 and count as a click.
    EXPECT_EQ(f.probe->count("Clicked"), 1);
    // SDL's mouse copies of fingers are not a second pointer.
    f.send(mouse(SDL_MOUSEBUTTONDOWN, 150, 580, SDL_TOUCH_MOUSEID));
    f.send(mouse(SDL_MOUSEBUTTONUP, 150, 580, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(f.probe->count("Clicked"), 1);
}

TEST(InputRouter, FingersAreSeparatePointers) {
    RouterFixture f;
    auto& ui = f.fx.world().system<ui::UiSystem>();
    // One finger on Go, one on Pause, at once.
    f.send(finger(SDL_FINGERDOWN, 71, 150.0f / 1280, 1.0f - 140.0f / 720));
    f.send(finger(SDL_FINGERDOWN, 72, 1040.0f / 1280, 1.0f - 640.0f / 720));
    EXPECT_EQ(f.router.pointers_down(), 2u);
    // Fingers get pointer ids from 1 in the order they go down, whatever SDL calls them: 71
    // becomes 1 and 72 becomes 2. The null checks come first because the names are read through
    // these pointers.
    ASSERT_NE(ui.pressed_object(1), nullptr);
    ASSERT_NE(ui.pressed_object(2), nullptr);
    EXPECT_EQ(ui.pressed_object(1)->name(), "Go");
    EXPECT_EQ(ui.pressed_object(2)->name(), "Pause");
    f.send(finger(SDL_FINGERUP, 71, 150.0f / 1280, 1.0f - 140.0f / 720));
    // The freed id goes to the next finger down.
    f.send(finger(SDL_FINGERDOWN, 73, 150.0f / 1280, 1.0f - 140.0f / 720));
    EXPECT_EQ(ui.pressed_object(1)->name(), "Go");
    f.send(finger(SDL_FINGERUP, 72, 1040.0f / 1280, 1.0f - 640.0f / 720));
    f.send(finger(SDL_FINGERUP, 73, 150.0f / 1280, 1.0f - 140.0f / 720));
    // Fingers 71 and 73 each pressed and released Go, while 72 held Pause throughout, so one
    // pointer's release did not end another's press.
    EXPECT_EQ(f.probe->count("Clicked"), 2);
    EXPECT_EQ(f.probe->count("PausePressed"), 1);
    EXPECT_EQ(f.router.pointers_down(), 0u);
}

TEST(InputRouter, WithoutMultiTouchASecondFingerIsNotThere) {
    RouterFixture f;
    auto& ui = f.fx.world().system<ui::UiSystem>();
    ui.set_multi_touch(false);
    f.send(finger(SDL_FINGERDOWN, 71, 150.0f / 1280, 1.0f - 140.0f / 720));
    f.send(finger(SDL_FINGERDOWN, 72, 1040.0f / 1280, 1.0f - 640.0f / 720));
    // The second finger is dropped when it goes down and gets no pointer id. Its motion and
    // release below must then do nothing, or Pause would receive half a press.
    EXPECT_EQ(f.router.pointers_down(), 1u);
    EXPECT_EQ(ui.pressed_object(2), nullptr);
    f.send(finger(SDL_FINGERMOTION, 72, 1041.0f / 1280, 1.0f - 640.0f / 720));
    f.send(finger(SDL_FINGERUP, 72, 1041.0f / 1280, 1.0f - 640.0f / 720));
    EXPECT_EQ(f.probe->count("PausePressed"), 0);
    f.send(finger(SDL_FINGERUP, 71, 150.0f / 1280, 1.0f - 140.0f / 720));
    EXPECT_EQ(f.probe->count("Clicked"), 1);
    // Alone, a finger goes through again.
    f.send(finger(SDL_FINGERDOWN, 73, 1040.0f / 1280, 1.0f - 640.0f / 720));
    // Finger 71 has been lifted, so this one is the only finger and reaches Pause as usual.
    f.send(finger(SDL_FINGERUP, 73, 1040.0f / 1280, 1.0f - 640.0f / 720));
    EXPECT_EQ(f.probe->count("PausePressed"), 1);
}

TEST(InputRouter, KeysHoldAxesWhileDown) {
    RouterFixture f;
    InputAxes& axes = f.fx.world().axes();
    // Each step's value follows from all the keys still down, not just its own. Opposite keys
    // subtract and the sum is limited to -1..1: W and Up make 2, read as 1; with S it is 2 - 1 =
    // 1; letting W go gives 0.
    struct Step {
        SDL_Event event;
        const char* axis;
        float value;
    } steps[] = {
        {key(SDL_KEYDOWN, SDL_SCANCODE_W), "Vertical2", 1},
        {key(SDL_KEYDOWN, SDL_SCANCODE_UP), "Vertical2", 1},       // two keys of one way: still 1
        {key(SDL_KEYDOWN, SDL_SCANCODE_S), "Vertical2", 1},        // 1 + 1 - 1
        {key(SDL_KEYUP, SDL_SCANCODE_W), "Vertical2", 0},
        {key(SDL_KEYUP, SDL_SCANCODE_UP), "Vertical2", -1},
        {key(SDL_KEYUP, SDL_SCANCODE_S), "Vertical2", 0},
        {key(SDL_KEYDOWN, SDL_SCANCODE_A), "Horizontal2", -1},
        {key(SDL_KEYDOWN, SDL_SCANCODE_E), "Moving", 1},
        {key(SDL_KEYDOWN, SDL_SCANCODE_F), "VerticalHookPosition", -1},
        {key(SDL_KEYDOWN, SDL_SCANCODE_R), "VerticalHookPosition", 0},
        {key(SDL_KEYUP, SDL_SCANCODE_F), "VerticalHookPosition", 1},
    };
    // The keys are not reset between steps. A, E and R are still down after the loop, which the
    // checks below build on.
    for (const auto& s : steps) {
        f.send(s.event);
        EXPECT_EQ(axes.get(s.axis), s.value) << s.axis << " after key " << s.event.key.keysym.scancode;
    }
    // An on-screen control's value stays while no key of its axis changes.
    axes.set("Moving", 0.4f);
    f.send(key(SDL_KEYDOWN, SDL_SCANCODE_W));
    f.fx.frames(3);
    // E is still held, yet the value set by hand survives both a key of another axis and three
    // frames. So an axis is written when one of its own keys changes, not on every frame.
    EXPECT_EQ(axes.get("Moving"), 0.4f);
    // Losing focus lets every key go.
    f.send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(axes.get("Vertical2"), 0);
    // A has been down since the steps above without a key up event, so this 0 comes from the lost
    // focus alone.
    EXPECT_EQ(axes.get("Horizontal2"), 0);
    EXPECT_FALSE(f.router.keyboard().held(SDL_SCANCODE_W));
}

TEST(InputRouter, ButtonKeysPressTheirButtonsOrPause) {
    RouterFixture f;
    f.send(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    f.send(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true));  // key repeat: not another press
    f.send(key(SDL_KEYUP, SDL_SCANCODE_SPACE));
    EXPECT_EQ(f.probe->count("PausePressed"), 1);
    // The Pause button took the press, so the router leaves the time scale alone. It falls back to
    // pausing time only when there is no such button to press.
    EXPECT_EQ(f.fx.world().time_scale(), 1.0);
    // The camera button sits on a disabled canvas: C finds nothing to press.
    f.send(key(SDL_KEYDOWN, SDL_SCANCODE_C));
    EXPECT_EQ(f.probe->count("Button_Camera"), 0);
    f.fx.object("Off").get_component<ui::Canvas>()->set_enabled(true);
    // C is let go first so that the next key down is a fresh press; enabling the canvas does not
    // make up for the press that found nothing.
    f.send(key(SDL_KEYUP, SDL_SCANCODE_C));
    f.send(key(SDL_KEYDOWN, SDL_SCANCODE_C));
    EXPECT_EQ(f.probe->count("Button_Camera"), 1);
    // With no pause button to press, Space pauses time itself, and a second press resumes.
    f.fx.object("Canvas/Pause").set_active(false);
    // A scale other than 1 shows that the second press brings back the scale from before the pause
    // and not simply 1.
    f.fx.world().set_time_scale(0.5);
    f.send(key(SDL_KEYDOWN, SDL_SCANCODE_P));
    EXPECT_EQ(f.fx.world().time_scale(), 0.0);
    EXPECT_TRUE(f.router.paused_by_key());
    // The key has to come up between the two presses, or the second would not be a new one.
    f.send(key(SDL_KEYUP, SDL_SCANCODE_P));
    f.send(key(SDL_KEYDOWN, SDL_SCANCODE_P));
    EXPECT_EQ(f.fx.world().time_scale(), 0.5);
}

TEST(InputRouter, FocusPausesTimeAndLetsPointersGo) {
    RouterFixture f;
    f.fx.world().set_time_scale(0.75);
    f.send(mouse(SDL_MOUSEBUTTONDOWN, 150, 580));
    f.send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(f.fx.world().time_scale(), 0.0);
    EXPECT_TRUE(f.router.paused_for_focus());
    EXPECT_EQ(f.router.pointers_down(), 0u);
    // Pointer 0 is the mouse; its press on Go is dropped together with the focus, before any
    // release arrives.
    EXPECT_EQ(f.fx.world().system<ui::UiSystem>().pressed_object(0), nullptr);
    EXPECT_EQ(f.probe->count("Clicked"), 0) << "an unfinished press is no click";
    f.send(mouse(SDL_MOUSEBUTTONUP, 150, 580));  // the release that comes after: nothing
    EXPECT_EQ(f.probe->count("Clicked"), 0);
    const double before = f.fx.world().time().time;
    f.fx.frames(10);
    // Ten frames at scale 0 add nothing to the scaled time, so the values are equal exactly.
    EXPECT_EQ(f.fx.world().time().time, before);
    // The scale is already 0 at this second loss. If it were saved again as the scale to return
    // to, gaining focus would leave the game stopped instead of going back to 0.75.
    f.send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));  // twice lost, once back
    f.send(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(f.fx.world().time_scale(), 0.75);
    // A gain with no loss before it has no pause to end and must leave the scale as it is.
    f.send(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(f.fx.world().time_scale(), 0.75);
}

TEST(InputRouter, CloseAsksToQuitAndResizeSetsTheScreen) {
    RouterFixture f;
    // The hand-built event carries no size, so the new one reaches the router through the size
    // that send passes along.
    f.size = {1024, 600};
    const auto r = f.send(window_event(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_TRUE(r.resized);
    EXPECT_EQ(f.fx.world().screen_width(), 1024);
    EXPECT_EQ(f.fx.world().screen_height(), 600);
    // Full screen is handed back as a request to whoever owns the window, whereas closing, below,
    // sets the quit flag in the world.
    EXPECT_TRUE(f.send(key(SDL_KEYDOWN, SDL_SCANCODE_F11)).toggle_fullscreen);
    EXPECT_FALSE(f.fx.world().quit_requested());
    f.send(window_event(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(f.fx.world().quit_requested());
}

TEST(KeyBindings, HelpListsEveryPurposeOnce) {
    const auto lines = KeyBindings::crane_defaults().help_lines();
    // Counts the lines that contain the text, so 1 means that exactly one line has it. Keys with
    // the same purpose share a line, as in "W / Up", and do not get one each.
    auto find = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(find("hook up"), 1);
    EXPECT_EQ(find("W / Up: trolley or boom forward"), 1);
    EXPECT_EQ(find("Space / P: pause"), 1);
    EXPECT_EQ(find("C: next camera"), 1);
    EXPECT_EQ(find("F11: full screen"), 1);
}

}  // namespace
}  // namespace crane::render
