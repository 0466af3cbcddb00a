// Pointer routing: which object is hit, who hears downs, drags, ups and clicks, and when
// nothing is routed at all.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_dispatcher.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_probe.h"
#include "tests/engine/ui/ui_scene.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Feeds pointer positions to UiSystem and checks where they end up. A raycast picks the topmost
// target under the point, the press goes to the nearest listening object at or above that target,
// and later drags and the release stay with the object that took the press. A click follows only
// when the release is over that object again. Listener components record what they hear and the
// probe records which bindings ran. Without an enabled EventDispatcher in the world, pointers are
// not routed.
inline namespace CRANE_UNIT_ID {

using test::probe_call;
using test::ui_box;
using test::UiTestListener;
using test::UiTestProbe;

// The extra text is placed straight after the Image's type, so it must begin with a comma and can
// only add keys to the Image, not to its box.
std::string image_at(const std::string& name, int x, int y, int w, int h, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Image")" + extra + "}, " + ui_box(x, y, w, h) + "]}";
}

// Front (sort 5) comes first in the file, Back and Peer (sort 0) after it, Dead (sort 10) is disabled.
std::string stacking_scene() {
    // Wide, Later, Hidden, Ghost and Off all cover (200, 200), so activity, enabling and
    // raycast_target alone decide the hit there. DeadImage and Loose cover every point the tests
    // use, so counting either by mistake would show at once.
    return R"({"objects": [
      {"name": "Front", "components": [{"type": "Canvas", "sort_order": 5}], "children": [)" +
           image_at("Top", 350, 350, 100, 100) + R"(]},
      {"name": "Back", "components": [{"type": "Canvas"}], "children": [)" +
           image_at("Wide", 0, 0, 400, 400) + "," + image_at("Later", 100, 100, 200, 200) + "," +
           R"({"name": "Hidden", "active": false, "components": [{"type": "Image"}, )" + ui_box(150, 150, 100, 100) +
           "]}," + image_at("Ghost", 150, 150, 100, 100, R"(, "raycast_target": false)") + "," +
           R"({"name": "Off", "components": [{"type": "Image", "enabled": false}, )" + ui_box(150, 150, 100, 100) +
           "]}," + R"({"name": "Label", "components": [{"type": "Text", "text": "hi"}, )" + ui_box(0, 350, 50, 50) +
           R"(]}]},
      {"name": "Peer", "components": [{"type": "Canvas"}], "children": [)" +
           image_at("PeerImage", 380, 0, 120, 50) + R"(]},
      {"name": "Dead", "components": [{"type": "Canvas", "sort_order": 10, "enabled": false}], "children": [)" +
           image_at("DeadImage", 0, 0, 1280, 720) + R"(]},
      {"name": "Loose", "components": [{"type": "Image"}, )" +
           ui_box(0, 0, 2000, 2000) + R"(]},
      {"name": "Events", "components": [{"type": "EventDispatcher"}]}]})";
}

// Gives the full path, which also tells which canvas was hit, or empty text when nothing was, so
// that the case tables can compare plain text.
std::string hit_name(test::FixtureWorld& fx, Vec2 p) {
    SceneObject* o = fx.world().system<ui::UiSystem>().raycast(p);
    return o ? o->path() : "";
}

// At (375, 375) both Top, spanning 350 to 450, and Wide, spanning 0 to 400, are under the point.
// Front wins with sort order 5 against 0 although it comes first in the file. At (390, 20) Wide
// and PeerImage overlap with equal sort orders, so the later canvas wins.
TEST(UiRaycast, TopmostTargetBySortOrderThenHierarchy) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(stacking_scene()));
    struct Case {
        Vec2 at;
        const char* hit;
        const char* why;
    } cases[] = {
        {{50, 50}, "Back/Wide", "only one there"},
        {{200, 200}, "Back/Later", "later sibling; inactive, non-target and disabled ones skipped"},
        {{375, 375}, "Front/Top", "higher sort order beats later hierarchy"},
        {{390, 20}, "Peer/PeerImage", "same sort order: the later canvas"},
        {{20, 380}, "Back/Label", "text is a target too"},
        {{1000, 600}, "", "nothing but a disabled canvas and an object outside any canvas"},
    };
    for (const auto& c : cases) EXPECT_EQ(hit_name(fx, c.at), c.hit) << c.why;
}

// The changes are never undone, so each case builds on those before it and their order matters.
// Hidden, Ghost and Off are later siblings in turn, so each one takes (200, 200) from the last.
// Once Back is inactive, nothing is left at (50, 50) until the Dead canvas is enabled.
TEST(UiRaycast, RunTimeChangesToActivityAndEnablingCount) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(stacking_scene()));
    struct Case {
        std::function<void()> change;
        Vec2 at;
        const char* hit;
    } cases[] = {
        {[&] { fx.object("Back/Hidden").set_active(true); }, {200, 200}, "Back/Hidden"},
        {[&] { fx.object("Back/Ghost").get_component<ui::Image>()->raycast_target = true; }, {200, 200}, "Back/Ghost"},
        {[&] { fx.object("Back/Off").get_component<ui::Image>()->set_enabled(true); }, {200, 200}, "Back/Off"},
        {[&] { fx.object("Front").get_component<ui::Canvas>()->sort_order = -1; }, {375, 375}, "Back/Wide"},
        {[&] { fx.object("Back").set_active(false); }, {50, 50}, ""},
        {[&] { fx.object("Dead").get_component<ui::Canvas>()->set_enabled(true); }, {50, 50}, "Dead/DeadImage"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cases[i].change();
        EXPECT_EQ(hit_name(fx, cases[i].at), cases[i].hit) << "change " << i;
    }
}

// Play is a button (with a label over all of it) calling the probe; Cover is an image over
// its right end; Knob and Pad listen in code; Locked is a non-interactable button over
// Under, a listener.
std::string routing_scene(bool with_dispatcher = true) {
    // The overlaps are deliberate: Play spans x from 100 to 200 and Cover from 180 to 220, so they
    // share 180 to 200. Locked has exactly the box of Under. Label is anchored to all of Play's
    // corners with no size of its own, so it covers the whole button.
    return R"({"objects": [
      {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "Button", "on_click": [)" +
           probe_call("Ping") + R"(]}, {"type": "UiTestListener"}, )" + ui_box(100, 100, 100, 50) + R"(],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "Play"},
           {"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}]}]},
        {"name": "Cover", "components": [{"type": "Image"}, )" +
           ui_box(180, 100, 40, 50) + R"(]},
        {"name": "Knob", "components": [{"type": "Image"}, {"type": "UiTestListener"}, )" +
           ui_box(300, 100, 100, 100) + R"(]},
        {"name": "Pad", "components": [{"type": "Image"}, {"type": "UiTestListener"}, )" +
           ui_box(500, 100, 100, 100) + R"(]},
        {"name": "Under", "components": [{"type": "Image"}, {"type": "UiTestListener"}, )" +
           ui_box(700, 100, 100, 50) + R"(]},
        {"name": "Locked", "components": [{"type": "Button", "interactable": false, "on_click": [)" +
           probe_call("TakeInt", "9") + R"(]}, )" + ui_box(700, 100, 100, 50) + R"(]}]})" +
           (with_dispatcher ? R"(, {"name": "Events", "components": [{"type": "EventDispatcher"}]})" : "") + "]}";
}

// Loads the routing scene afresh for each test, so the recorded lists start empty. The helpers
// return the components' own lists, which tests may clear, and which must not be touched once the
// object has been destroyed.
class UiRouting : public ::testing::Test {
protected:
    // A failed load is fatal here, which keeps the test body from running against an empty world.
    void SetUp() override { ASSERT_TRUE(fx.load(routing_scene())); }
    ui::UiSystem& ui() { return fx.world().system<ui::UiSystem>(); }
    // The path must lead to an object with a UiTestListener, as the pointer is used without a
    // check.
    std::vector<std::string>& events(const char* path) { return fx.object(path).get_component<UiTestListener>()->events; }
    std::vector<std::string>& calls() { return fx.object("Probe").get_component<UiTestProbe>()->calls; }
    test::FixtureWorld fx;
};

// Label has no listener of its own, so the press climbs to its parent Play, which then counts as
// the pressed object.
TEST_F(UiRouting, AHitOnALabelPressesTheButtonBeneathAndReleasingClicksIt) {
    auto* play = fx.object("UI/Play").get_component<ui::Button>();
    EXPECT_EQ(hit_name(fx, {120, 120}), "UI/Play/Label");
    ASSERT_TRUE(ui().pointer_down(0, {120, 120}));
    EXPECT_EQ(ui().pressed_object(0), &fx.object("UI/Play"));
    EXPECT_TRUE(play->pressed());
    // Pressing alone runs no binding; Ping is recorded only after the release.
    EXPECT_TRUE(calls().empty());
    // Released a few pixels from where it went down, which is still over the button and so still a
    // click.
    EXPECT_TRUE(ui().pointer_up(0, {125, 121}));
    EXPECT_FALSE(play->pressed());
    EXPECT_EQ(ui().pressed_object(0), nullptr);
    EXPECT_EQ(calls(), std::vector<std::string>{"Ping"});
    // The button's other listeners hear everything, in order.
    EXPECT_EQ(events("UI/Play"), (std::vector<std::string>{"down#0", "up#0", "click#0"}));

    EXPECT_TRUE(ui().click({150, 140}, 3));
    EXPECT_EQ(calls().size(), 2u);
}

// The point (190, 120) lies in the strip where Cover overlaps Play. Cover is hit, and neither it
// nor its parent listens, so the press is lost and does not fall through to the button.
TEST_F(UiRouting, AnImageWithoutListenersTakesThePointerFromWhatIsBeneath) {
    EXPECT_FALSE(ui().click({190, 120}));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(events("UI/Play").empty());
}

// Two pointers are held at once, each with its own pressed object, and their events must not mix.
TEST_F(UiRouting, DragsAndUpsFollowThePressingObjectPerPointer) {
    ASSERT_TRUE(ui().pointer_down(1, {350, 150}));
    ASSERT_TRUE(ui().pointer_down(2, {550, 150}));
    ui().pointer_drag(1, {900, 600});  // far off the knob: still the knob's
    ui().pointer_drag(2, {560, 160});
    ui().pointer_drag(7, {560, 160});  // no such pointer down: nobody hears it
    // The pad's pointer moved but is still inside the pad, which spans x from 500 to 600, so the
    // release also clicks.
    EXPECT_TRUE(ui().pointer_up(2, {560, 160}));
    EXPECT_EQ(events("UI/Pad"), (std::vector<std::string>{"down#2", "drag#2", "up#2", "click#2"}));
    EXPECT_EQ(events("UI/Knob"), (std::vector<std::string>{"down#1", "drag#1"}));
    // The knob still hears its release although the pointer is far away, but there is no click,
    // and the result is false.
    EXPECT_FALSE(ui().pointer_up(1, {900, 600}));
    EXPECT_EQ(events("UI/Knob"), (std::vector<std::string>{"down#1", "drag#1", "up#1"}));

    // Holds the full data of each event, in step with the names in events: 0 is the down, 1 the
    // drag and 2 the up.
    const auto& seen = fx.object("UI/Knob").get_component<UiTestListener>()->seen;
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].position, Vec2(900, 600));
    EXPECT_EQ(seen[1].press_position, Vec2(350, 150));
    // The delta is measured from the pointer's previous position: 900 - 350 = 550 and 600 - 150 =
    // 450.
    EXPECT_EQ(seen[1].delta, Vec2(550, 450));
    // The release comes at the point of the last drag, so nothing has moved since, while
    // press_position still gives the original press.
    EXPECT_EQ(seen[2].delta, Vec2(0, 0));
    EXPECT_EQ(seen[2].press_position, Vec2(350, 150));
}

// While one pointer is held, a second one's down, drag and up are all ignored, and they must not
// disturb the first pointer's press or its click.
TEST_F(UiRouting, WithMultiTouchOffOnePointerAtATimeIsRouted) {
    EXPECT_TRUE(ui().multi_touch());
    ui().set_multi_touch(false);
    ASSERT_TRUE(ui().pointer_down(1, {350, 150}));
    EXPECT_FALSE(ui().pointer_down(2, {550, 150}));  // the knob is held: the pad hears nothing
    ui().pointer_drag(2, {560, 160});
    EXPECT_FALSE(ui().pointer_up(2, {560, 160}));
    EXPECT_TRUE(events("UI/Pad").empty());
    ui().pointer_drag(1, {360, 150});
    EXPECT_TRUE(ui().pointer_up(1, {360, 150}));
    EXPECT_EQ(events("UI/Knob"), (std::vector<std::string>{"down#1", "drag#1", "up#1", "click#1"}));
    // Once the first is up, another finger is routed again.
    EXPECT_TRUE(ui().pointer_down(2, {550, 150}));
    // Pointer 2 works normally now, so its refused press left nothing behind to block it.
    EXPECT_TRUE(ui().pointer_up(2, {550, 150}));
    EXPECT_EQ(events("UI/Pad"), (std::vector<std::string>{"down#2", "up#2", "click#2"}));

    // With multi-touch back on, the second down is accepted while the first is still held.
    ui().set_multi_touch(true);
    ASSERT_TRUE(ui().pointer_down(1, {350, 150}));
    EXPECT_TRUE(ui().pointer_down(2, {550, 150}));
}

TEST_F(UiRouting, AClickNeedsTheReleaseOverThePressedObject) {
    struct Case {
        // Positions visited between the press and the release. Leaving the knob on the way does
        // not spoil the click, as only the release point counts.
        std::vector<Vec2> drags;
        Vec2 release;
        bool clicks;
        const char* why;
    } cases[] = {
        {{}, {310, 110}, true, "same object"},
        {{{900, 600}, {320, 180}}, {320, 180}, true, "left and came back"},
        {{}, {550, 150}, false, "released over another listener"},
        {{}, {1000, 600}, false, "released over nothing"},
    };
    for (const auto& c : cases) {
        // All cases share one world, so the lists are emptied to keep earlier events out of the
        // counts.
        events("UI/Knob").clear();
        events("UI/Pad").clear();
        ASSERT_TRUE(ui().pointer_down(0, {350, 150})) << c.why;
        for (Vec2 d : c.drags) ui().pointer_drag(0, d);
        // The result of pointer_up tells whether a click followed, not whether the release was
        // heard.
        EXPECT_EQ(ui().pointer_up(0, c.release), c.clicks) << c.why;
        const auto& knob = events("UI/Knob");
        EXPECT_EQ(std::count(knob.begin(), knob.end(), "click#0"), c.clicks ? 1 : 0) << c.why;
        // The release is always heard, so the last entry is the up when no click comes after it.
        EXPECT_EQ(knob.back(), c.clicks ? "click#0" : "up#0") << c.why;
        // The pad hears nothing even when the pointer is released over it, because it never took
        // the press.
        EXPECT_TRUE(events("UI/Pad").empty()) << c.why;
    }
}

// A true result means the pointer was taken, not that a binding ran: down and up both succeed on
// Locked while it stays unpressed and the probe hears nothing.
TEST_F(UiRouting, ANonInteractableButtonTakesThePointerButRaisesNothing) {
    auto* locked = fx.object("UI/Locked").get_component<ui::Button>();
    EXPECT_TRUE(ui().pointer_down(0, {750, 120}));
    EXPECT_FALSE(locked->pressed());
    EXPECT_TRUE(ui().pointer_up(0, {750, 120}));
    EXPECT_TRUE(calls().empty());
    // Under has the same box and would listen, but the locked button shields it.
    EXPECT_TRUE(events("UI/Under").empty());

    // Pressing by object does not get round the lock; it fails and gives the reason.
    const ui::UiResult r = ui().press_button(fx.object("UI/Locked"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not interactable"), std::string::npos) << r.error;
    EXPECT_TRUE(calls().empty());

    // The same point now works, so the interactable flag was all that stood in the way.
    locked->set_interactable(true);
    EXPECT_TRUE(ui().click({750, 120}));
    EXPECT_EQ(calls(), std::vector<std::string>{"TakeInt 9"});
}

TEST_F(UiRouting, PressButtonActsAsAClickOrSaysWhyNot) {
    EXPECT_TRUE(ui().press_button(fx.object("UI/Play")).ok);
    EXPECT_EQ(calls(), std::vector<std::string>{"Ping"});
    // Events raised by press_button carry the pointer id -1000, which sets them apart from the
    // pointers used elsewhere in these tests.
    EXPECT_EQ(events("UI/Play"), (std::vector<std::string>{"down#-1000", "up#-1000", "click#-1000"}));
    // The button can also be named by its path, which is how the refusals below are tried too.
    EXPECT_TRUE(ui().press_button("UI/Play"));

    // Each case breaks one condition and then restores it. Without the undo, a UI left inactive
    // would make the next case report that instead of its own reason.
    struct Case {
        std::function<void()> change;
        std::function<void()> undo;
        const char* path;
        // Part of the error text that must appear, so that each refusal is told apart from the
        // others.
        const char* reason;
    } cases[] = {
        {[] {}, [] {}, "UI/Knob", "has no Button"},
        {[] {}, [] {}, "UI/Nothing", "no object \"UI/Nothing\""},
        {[&] { fx.object("UI").set_active(false); }, [&] { fx.object("UI").set_active(true); }, "UI/Play",
         "is not active"},
        {[&] { fx.object("UI/Play").get_component<ui::Button>()->set_enabled(false); },
         [&] { fx.object("UI/Play").get_component<ui::Button>()->set_enabled(true); }, "UI/Play", "is disabled"},
        {[&] { fx.object("UI").get_component<ui::Canvas>()->set_enabled(false); },
         [&] { fx.object("UI").get_component<ui::Canvas>()->set_enabled(true); }, "UI/Play", "canvas \"UI\""},
    };
    for (const auto& c : cases) {
        c.change();
        const ui::UiResult r = ui().press_button(c.path);
        EXPECT_FALSE(r.ok) << c.reason;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        c.undo();
    }
    // Only the two successful presses at the top reached the probe; the refused ones ran nothing.
    EXPECT_EQ(calls().size(), 2u);
}

// The object that took the press can vanish or go inactive before the release. The drag and
// release that follow must cope with that and must not click.
TEST_F(UiRouting, ObjectsGoneMidPressAreLetGo) {
    ASSERT_TRUE(ui().pointer_down(0, {350, 150}));
    // Removed at once, with the pointer still down, so the system has to notice that its pressed
    // object no longer exists.
    fx.world().destroy_now(fx.object("UI/Knob"));
    ui().pointer_drag(0, {360, 150});
    EXPECT_FALSE(ui().pointer_up(0, {360, 150}));
    // The pointer is free again, which the next press with the same id depends on.
    EXPECT_EQ(ui().pressed_object(0), nullptr);

    // Deactivated mid-press: its listeners are not live, so they hear nothing more.
    ASSERT_TRUE(ui().pointer_down(0, {550, 150}));
    fx.object("UI/Pad").set_active(false);
    EXPECT_FALSE(ui().pointer_up(0, {550, 150}));
    // The pad object still exists, so its list can be read; it stops at the down, without even an
    // up.
    EXPECT_EQ(events("UI/Pad"), std::vector<std::string>{"down#0"});
}

// Disabling the listener and disabling the canvas fail at different stages: the first leaves a hit
// that nobody takes, the second leaves nothing to hit.
TEST_F(UiRouting, ACanvasDisabledOrAnInactiveListenerIsPassedOver) {
    fx.object("UI/Knob").get_component<UiTestListener>()->set_enabled(false);
    // The knob's image is still hit, but no one above it listens.
    EXPECT_FALSE(ui().pointer_down(0, {350, 150}));
    fx.object("UI").get_component<ui::Canvas>()->set_enabled(false);
    EXPECT_FALSE(ui().click({120, 120}));
    EXPECT_TRUE(calls().empty());
}

// The lack of a dispatcher is a valid state, logged as information and not as an error. Four
// separate pointer calls are made, yet the log holds a single line about it.
TEST(UiDispatcher, WithoutOneNothingIsRoutedAndTheLogSaysSoOnce) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(routing_scene(false)));
    auto& ui = fx.world().system<ui::UiSystem>();
    EXPECT_FALSE(ui.has_dispatcher());
    EXPECT_FALSE(ui.click({120, 120}));
    EXPECT_FALSE(ui.pointer_down(0, {350, 150}));
    ui.pointer_drag(0, {360, 150});
    EXPECT_FALSE(ui.pointer_up(0, {350, 150}));
    EXPECT_TRUE(fx.object("Probe").get_component<UiTestProbe>()->calls.empty());
    EXPECT_TRUE(fx.object("UI/Knob").get_component<UiTestListener>()->events.empty());
    EXPECT_EQ(fx.log().count("no EventDispatcher"), 1u);
    EXPECT_TRUE(fx.log().contains(LogLevel::info, "no EventDispatcher"));

    // One added at run time turns input on; disabling it turns it off again.
    auto& d = fx.make("Events").add_component<ui::EventDispatcher>();
    EXPECT_TRUE(ui.has_dispatcher());
    // The same click that was refused above now gets through, with no reload of the scene.
    EXPECT_TRUE(ui.click({120, 120}));
    d.set_enabled(false);
    EXPECT_FALSE(ui.click({120, 120}));
    // Only the click made while the dispatcher was enabled reached the probe.
    EXPECT_EQ(fx.object("Probe").get_component<UiTestProbe>()->calls.size(), 1u);
    // Losing the dispatcher again adds no second line to the log.
    EXPECT_EQ(fx.log().count("no EventDispatcher"), 1u);
}

// The bindings sit on Crane, which has no image itself; its child Picture is what gets hit, and
// the events climb from there to the parent.
TEST(UiDispatcher, PointerBindingsWireEventsWithoutCode) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
      {"name": "Events", "components": [{"type": "EventDispatcher"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Crane", "components": [{"type": "PointerBindings",
           "on_pointer_down": [)" + probe_call("TakeText", "\"down\"") +
                        R"(], "on_pointer_up": [)" + probe_call("TakeText", "\"up\"") + R"(],
           "on_pointer_click": [)" + probe_call("TakeText", "\"click\"") + ", " + probe_call("Ping") +
                        R"(]}], "children": [{"name": "Picture", "components": [{"type": "Image"}, )" +
                        ui_box(0, 0, 50, 50) + R"(]}]}]}]})"));
    auto& ui = fx.world().system<ui::UiSystem>();
    // One click runs all three lists in the order down, up, click, and within the click list the
    // entries keep their written order, so Ping comes last.
    EXPECT_TRUE(ui.click({10, 10}));
    EXPECT_EQ(fx.object("Probe").get_component<UiTestProbe>()->calls,
              (std::vector<std::string>{"TakeText down", "TakeText up", "TakeText click", "Ping"}));
}

}  // namespace
}  // namespace crane
