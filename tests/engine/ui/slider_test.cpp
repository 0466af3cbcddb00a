// Sliders: values from the pointer along the rectangle, clamping and rounding, and
// value-changed raised only on a real change.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/rect_box.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_probe.h"
#include "tests/engine/ui/ui_scene.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Drives sliders with pointer events, direct calls and scene bindings, and checks both the
// resulting value and the calls it raises. Scenes are built as JSON text, and the UiSystem passes
// pointer positions to the slider under them. The slider turns a position into a share of its
// rectangle, then into a clamped and perhaps rounded value, and raises its bindings if that value
// changed. A probe object in the main scene records the bound calls as text in the order they
// arrive, so the tests compare whole call lists. Separate scenes cover the four directions and the
// handle that follows the value.
inline namespace CRANE_UNIT_ID {

using test::probe_call;
using test::ui_box;
using test::UiTestProbe;

// Volume: 0..10 along x over (100..300, 100..120), starting at 5, values fed to TakeFloat.
// Level: 1..5 in whole numbers, bottom to top over (500..520, 100..300), fed to TakeInt.
std::string slider_scene(const std::string& volume_value, const std::string& volume_extra) {
    // Both arguments are pasted in as raw JSON: volume_value must be a number, and volume_extra is
    // either empty or starts with a comma, since it directly follows the value.
    return R"({"objects": [
      {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
      {"name": "Events", "components": [{"type": "EventDispatcher"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Volume", "components": [{"type": "Slider", "min": 0, "max": 10, "value": )" +
           volume_value + volume_extra + R"(,
           "on_value_changed": [)" + probe_call("TakeFloat") + R"(],
           "on_pointer_down": [)" + probe_call("TakeText", "\"down\"") + R"(],
           "on_pointer_up": [)" + probe_call("TakeText", "\"up\"") + R"(]}, )" +
           ui_box(100, 100, 200, 20) + R"(]},
        {"name": "Level", "components": [{"type": "Slider", "min": 1, "max": 5, "value": 1, "whole_numbers": true,
           "direction": "bottom_to_top", "on_value_changed": [)" + probe_call("TakeInt") + R"(]}, )" +
           ui_box(500, 100, 20, 200) + R"(]},
        {"name": "Setter", "components": [{"type": "Button", "on_click": [
           {"target": "UI/Volume", "class": "Slider", "operation": "set_value", "argument": 7}]}, )" +
           ui_box(800, 100, 50, 50) + R"(]}]}]})";
}

class Sliders : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE leaves the function with a bare return. The defaults put
    // Volume in the middle of its range.
    void load(const std::string& value = "5", const std::string& extra = "") {
        ASSERT_TRUE(fx.load(slider_scene(value, extra)));
    }
    ui::UiSystem& ui() { return fx.world().system<ui::UiSystem>(); }
    ui::Slider& slider(const char* path) { return *fx.object(path).get_component<ui::Slider>(); }
    // One list shared by both sliders' bindings, in order of arrival. It is never cleared here, so
    // a test sees all calls since loading.
    std::vector<std::string>& calls() { return fx.object("Probe").get_component<UiTestProbe>()->calls; }
    test::FixtureWorld fx;
};

TEST_F(Sliders, DraggingFollowsThePointerAlongTheRectAndClamps) {
    load();
    auto& volume = slider("UI/Volume");
    // Pressing already sets the value, before any drag: (150 - 100) / 200 = 0.25 of the track,
    // which is 2.5 of 10.
    ASSERT_TRUE(ui().pointer_down(0, {150, 110}));
    EXPECT_TRUE(volume.dragging());
    EXPECT_FLOAT_EQ(volume.value(), 2.5f);
    struct Step {
        Vec2 to;
        float value;
    } steps[] = {
        {{200, 110}, 5.0f},
        {{400, 500}, 10.0f},  // past the end, and off the rect: clamped, height ignored
        {{50, 110}, 0.0f},
        {{-80, 300}, 0.0f},   // no change, so no call
        {{275, 90}, 8.75f},
    };
    for (const auto& s : steps) {
        // The drag keeps going to the slider that took the press, even when the pointer has left
        // its rectangle.
        ui().pointer_drag(0, s.to);
        EXPECT_FLOAT_EQ(volume.value(), s.value) << s.to.x;
    }
    ui().pointer_up(0, {275, 90});
    EXPECT_FALSE(volume.dragging());
    // The pointer-down binding runs before the first value change. The step from 0 to 0 leaves no
    // entry, and neither does the release, which happens where the last drag ended.
    EXPECT_EQ(calls(), (std::vector<std::string>{"TakeText down", "TakeFloat 2.50", "TakeFloat 5.00", "TakeFloat 10.00",
                                                 "TakeFloat 0.00", "TakeFloat 8.75", "TakeText up"}));
}

TEST_F(Sliders, WholeNumbersRoundAndOnlyChangesAreRaised) {
    load();
    auto& level = slider("UI/Level");
    // (160 - 100) / 200 = 0.3 of the track, and 1 + 0.3 * 4 = 2.2, which rounds to 2.
    ASSERT_TRUE(ui().pointer_down(0, {510, 160}));  // 0.3 of the way: 2.2
    ui().pointer_drag(0, {510, 170});                // 2.4: still 2
    ui().pointer_drag(0, {515, 260});                // 4.2
    ui().pointer_drag(0, {515, 400});                // 5
    ui().pointer_up(0, {515, 400});
    EXPECT_FLOAT_EQ(level.value(), 5.0f);
    // Changes are judged after rounding: 2.2 and 2.4 both give 2 and raise one call between them,
    // while 4.2 gives 4 and the clamped end gives 5.
    EXPECT_EQ(calls(), (std::vector<std::string>{"TakeInt 2", "TakeInt 4", "TakeInt 5"}));
}

TEST(SliderDirections, EachDirectionReadsItsOwnWay) {
    struct Case {
        const char* direction;
        float value;
    } cases[] = {{"left_to_right", 25}, {"right_to_left", 75}, {"bottom_to_top", 37.5f}, {"top_to_bottom", 62.5f}};
    // Each direction gets a world of its own, so no value carries over from the case before.
    for (const auto& c : cases) {
        test::FixtureWorld fx;
        ASSERT_TRUE(fx.load(std::string(R"({"objects": [{"name": "Events", "components": [{"type": "EventDispatcher"}]},
          {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "S", "components": [{"type": "Slider", "max": 100, "direction": ")") +
                            c.direction + "\"}, " + ui_box(100, 100, 200, 200) + "]}]}]}"));
        // The point is 50 / 200 = 0.25 along x and 75 / 200 = 0.375 along y. The reversed
        // directions read the remainder, 0.75 and 0.625, and each ignores the other axis.
        fx.world().system<ui::UiSystem>().pointer_down(0, {150, 175});
        EXPECT_FLOAT_EQ(fx.object("UI/S").get_component<ui::Slider>()->value(), c.value) << c.direction;
    }
}

// The handle follows the value along the track, each direction its own way, and keeps
// the scene's anchors across it; the screen shows it after the next layout.
TEST(SliderHandle, TheHandleStandsAtTheValueAlongTheTrack) {
    struct Case {
        const char* direction;
        bool vertical;
        float along;  // the handle's anchor along the track at value 25 of 0..100
    } cases[] = {{"left_to_right", false, 0.25f},
                 {"right_to_left", false, 0.75f},
                 {"bottom_to_top", true, 0.25f},
                 {"top_to_bottom", true, 0.75f}};
    // The press at the centre of the square means value 50 in all four directions, so the final
    // checks need no numbers per case.
    for (const auto& c : cases) {
        test::FixtureWorld fx;
        ASSERT_TRUE(fx.load(std::string(R"({"objects": [{"name": "Events", "components": [{"type": "EventDispatcher"}]},
          {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "S", "components": [{"type": "Slider", "max": 100, "value": 25, "handle": "UI/S/Knob",
               "direction": ")") + c.direction + "\"}, " + ui_box(100, 100, 200, 200) + R"(],
             "children": [{"name": "Knob", "components": [{"type": "RectBox", "anchor_min": [0.5, 0.5],
               "anchor_max": [0.5, 0.5], "size": [20, 20]}]}]}]}]})"));
        // Held by reference, so the checks after the press read the live anchors and not those
        // from loading.
        const auto& knob = *fx.object("UI/S/Knob").get_component<ui::RectBox>();
        const float along = c.vertical ? knob.anchor_min.y : knob.anchor_min.x;
        const float across = c.vertical ? knob.anchor_min.x : knob.anchor_min.y;
        // No frame has run yet: loading alone places the handle's anchor at the value.
        EXPECT_FLOAT_EQ(along, c.along) << c.direction;
        EXPECT_FLOAT_EQ(across, 0.5f) << c.direction;
        // Moved by the pointer, the handle goes with the value and shows there.
        fx.world().system<ui::UiSystem>().pointer_down(0, {200, 200});
        fx.frames(1);
        // The first check read anchor_min and this one reads anchor_max; the two must move
        // together, or the handle would stretch instead of shifting.
        EXPECT_FLOAT_EQ(c.vertical ? knob.anchor_max.y : knob.anchor_max.x, 0.5f) << c.direction;
        // The track spans 100 to 300 on both axes, so an anchor of 0.5 puts the knob's centre at
        // 200.
        const Vec2 centre = knob.screen_rect().centre();
        EXPECT_NEAR(centre.x, 200.0f, 0.5f) << c.direction;
        EXPECT_NEAR(centre.y, 200.0f, 0.5f) << c.direction;
    }
}

TEST_F(Sliders, ValuesSetByCodeAreClampedAndRaisedOnlyOnChange) {
    load();
    auto& volume = slider("UI/Volume");
    std::vector<float> handled;
    // Code handlers and scene bindings are raised by the same change, so handled and the probe's
    // list are checked against each other's steps.
    volume.add_value_handler([&](float v) { handled.push_back(v); });
    // The second 42 clamps to 10 again and counts as no change, as does a plain 10. NaN is
    // refused: the old value stays and nothing is raised.
    struct Step {
        float set;
        float value;
        bool raised;
    } steps[] = {
        {42, 10, true}, {42, 10, false}, {10, 10, false}, {-1, 0, true}, {3.25f, 3.25f, true}, {NAN, 3.25f, false},
    };
    for (const auto& s : steps) {
        const std::size_t before = handled.size();
        volume.set_value(s.set);
        EXPECT_FLOAT_EQ(volume.value(), s.value) << s.set;
        EXPECT_EQ(handled.size() - before, s.raised ? 1u : 0u) << s.set;
    }
    EXPECT_EQ(calls(), (std::vector<std::string>{"TakeFloat 10.00", "TakeFloat 0.00", "TakeFloat 3.25"}));

    // Clamped like any other value, from 20 to 10, but raised nowhere: the handled list further
    // down goes straight from 3.25 to 4.
    volume.set_value_silently(20);
    EXPECT_FLOAT_EQ(volume.value(), 10.0f);
    // Narrowing the range pulls the value from 10 to 4, and that counts as a change and is raised.
    volume.set_range(0, 4);
    EXPECT_FLOAT_EQ(volume.value(), 4.0f);
    EXPECT_FLOAT_EQ(volume.normalized_value(), 1.0f);
    auto& level = slider("UI/Level");
    level.set_value(2.6f);
    EXPECT_FLOAT_EQ(level.value(), 3.0f);
    EXPECT_EQ(handled, (std::vector<float>{10, 0, 3.25f, 4}));
    EXPECT_EQ(calls().back(), "TakeInt 3");

    // A binding from a scene sets it through the same path.
    ASSERT_TRUE(ui().press_button(fx.object("UI/Setter")));
    EXPECT_FLOAT_EQ(volume.value(), 4.0f);  // 7 clamped into the new range
    // Widening the range leaves the value at 4, so the second press really changes it to 7 and
    // reaches the handler.
    volume.set_range(0, 10);
    ASSERT_TRUE(ui().press_button(fx.object("UI/Setter")));
    EXPECT_FLOAT_EQ(volume.value(), 7.0f);
    EXPECT_EQ(handled.back(), 7.0f);
}

TEST_F(Sliders, AValueOutsideTheRangeInTheSceneIsClampedQuietly) {
    // Loading clamps 50 to the maximum of 10 without raising the change, so bindings do not run
    // just because a scene was loaded.
    load("50");
    EXPECT_FLOAT_EQ(slider("UI/Volume").value(), 10.0f);
    EXPECT_TRUE(calls().empty());
}

TEST_F(Sliders, ANonInteractableSliderTakesThePointerButKeepsItsValue) {
    load("5", R"(, "interactable": false)");
    auto& volume = slider("UI/Volume");
    // The press still counts as taken although the slider will not react to it.
    EXPECT_TRUE(ui().pointer_down(0, {150, 110}));
    ui().pointer_drag(0, {250, 110});
    ui().pointer_up(0, {250, 110});
    EXPECT_FLOAT_EQ(volume.value(), 5.0f);
    EXPECT_FALSE(volume.dragging());
    // The pointer-down and pointer-up bindings stay quiet too, not just value-changed.
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace crane
