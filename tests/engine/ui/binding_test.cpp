// Bindings from scene files: each argument kind, checks at load, targets that go away,
// and copies that re-point them.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_probe.h"
#include "tests/engine/ui/ui_scene.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Loads scenes whose widgets carry bindings written as JSON, presses the widgets through UiSystem
// and compares what the probe component recorded. Bad bindings have to stop the load with an error
// naming their place, while a target lost after loading is only logged when the button is pressed.
// The later tests follow bindings through copied objects, template instances and a button that is
// destroyed by its own binding.
inline namespace CRANE_UNIT_ID {

using test::probe_call;
using test::ui_box;
using test::UiTestProbe;

// A probe and a canvas with one button "Go" whose on_click holds the given bindings.
std::string button_scene(const std::string& bindings) {
    // The order of objects matters: UI comes second and Button is the first component of Go, so
    // the bindings sit under objects[1].children[0].components[0], the place the bad-binding test
    // expects in its messages.
    return R"({"objects": [
      {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "Button", "on_click": [)" +
           bindings + "]}, " + ui_box(0, 0, 100, 100) + R"(]}]},
      {"name": "Events", "components": [{"type": "EventDispatcher"}]}]})";
}

// Hands out the probe's own list, so tests can clear it or append to it. The component pointer is
// not checked, so the probe must still exist, and the reference must not be kept past its removal.
std::vector<std::string>& probe_calls(test::FixtureWorld& fx) {
    return fx.object("Probe").get_component<UiTestProbe>()->calls;
}

// Numbers cross over where nothing is lost: 4.0 reaches an int operation as 4, and 3 reaches a
// float operation as 3.00.
TEST(UiBindings, EachArgumentKindReachesItsOperation) {
    struct Case {
        const char* op;
        // JSON source rather than a plain value, so text arguments carry their own quotes. It is
        // empty for an operation that takes no argument.
        const char* argument;
        // What the probe should record: the operation's name, then the value it received, with
        // floats shown to two decimals.
        const char* call;
    } cases[] = {
        {"Ping", "", "Ping"},
        {"TakeInt", "3", "TakeInt 3"},
        {"TakeInt", "-7", "TakeInt -7"},
        {"TakeInt", "4.0", "TakeInt 4"},
        {"TakeFloat", "2.5", "TakeFloat 2.50"},
        {"TakeFloat", "3", "TakeFloat 3.00"},
        {"TakeBool", "true", "TakeBool true"},
        {"TakeBool", "false", "TakeBool false"},
        {"TakeText", "\"Level 3\"", "TakeText Level 3"},
        {"TakeText", "\"\"", "TakeText "},
    };
    for (const auto& c : cases) {
        // A new world for each case keeps the probe's list down to the single call being compared.
        test::FixtureWorld fx;
        ASSERT_TRUE(fx.load(button_scene(probe_call(c.op, c.argument)))) << c.op << " " << c.argument;
        EXPECT_TRUE(fx.world().system<ui::UiSystem>().click({50, 50})) << c.op;
        EXPECT_EQ(probe_calls(fx), std::vector<std::string>{c.call}) << c.op << " " << c.argument;
        EXPECT_FALSE(fx.log().contains(LogLevel::error, "")) << c.op;
    }
}

// Both kinds of listener write to the probe's one list, so their relative order can be compared
// directly.
TEST(UiBindings, SeveralRunInOrderAndCodeHandlersAfterThem) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(button_scene(probe_call("TakeInt", "1") + "," + probe_call("TakeInt", "2"))));
    auto* go = fx.object("UI/Go").get_component<ui::Button>();
    // Appended after loading and built from the object itself instead of a path. It becomes entry
    // 2, behind the two from the scene.
    go->on_click.push_back(ui::UiBinding::to(fx.object("Probe"), "UiTestProbe", "TakeText", Argument::of(std::string("code"))));
    const int id = go->add_click_handler([&] { probe_calls(fx).push_back("handler"); });
    EXPECT_EQ(go->on_click[2].describe(), "UiTestProbe.TakeText(\"code\") on \"Probe\"");
    EXPECT_TRUE(fx.world().system<ui::UiSystem>().press_button(fx.object("UI/Go")));
    EXPECT_EQ(probe_calls(fx), (std::vector<std::string>{"TakeInt 1", "TakeInt 2", "TakeText code", "handler"}));
    // The id returned by add_click_handler is what takes the handler off again. The next press
    // then records three calls instead of four, counted from an emptied list.
    go->remove_click_handler(id);
    probe_calls(fx).clear();
    EXPECT_TRUE(fx.world().system<ui::UiSystem>().press_button(fx.object("UI/Go")));
    EXPECT_EQ(probe_calls(fx).size(), 3u);
}

TEST(UiBindings, AMissingTargetOrClassIsLoggedByNameAndNothingElseHappens) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
      {"name": "Other", "components": [{"type": "UiTestProbe"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "Button", "on_click": [
           {"target": "Other", "class": "UiTestProbe", "operation": "TakeInt", "argument": 5},
           {"target": "Probe", "class": "UiTestProbe", "operation": "Ping"}]}, )" +
                        ui_box(0, 0, 100, 100) + "]}]}]}"));
    auto& ui = fx.world().system<ui::UiSystem>();
    // Only Other goes away, so the first binding loses its target while the second still has one.
    // A frame is run before the press, unlike after destroy_now further down.
    fx.world().destroy(fx.object("Other"));
    fx.frames(1);
    // The press still counts as done even though one of its bindings could not run.
    EXPECT_TRUE(ui.press_button(fx.object("UI/Go")));
    // The message has to identify the binding completely: operation with its argument, target
    // name, the button's path and the index in the list.
    EXPECT_TRUE(fx.log().contains(LogLevel::error,
                                  "UI binding UiTestProbe.TakeInt(5) on \"Other\" from UI/Go Button.on_click[0]: "
                                  "the target object is gone"));
    // The others still run.
    EXPECT_EQ(probe_calls(fx), std::vector<std::string>{"Ping"});

    // Emptied so that the next check can only match what the second press logs.
    fx.log().clear();
    // Here the object stays and only its component goes, which has to be reported differently from
    // a target that is gone.
    fx.world().destroy_now(*fx.object("Probe").get_component<UiTestProbe>());
    EXPECT_TRUE(ui.press_button(fx.object("UI/Go")));
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "UiTestProbe.Ping() on \"Probe\" from UI/Go Button.on_click[1]: "
                                                   "\"Probe\" has no UiTestProbe component"));
}

// How a number is written decides its error: 3000000000 is an integer above 2147483647 and is out
// of range, while 2147483648.0 is a float and is refused as the wrong type. Nor does 1 pass for a
// bool.
TEST(UiBindings, BadBindingsFailTheLoadNamingThePlace) {
    // The index is 1 because the loop puts a valid Ping binding at index 0, so the message has to
    // single out the faulty entry and not just the list.
    const std::string at = "objects[1].children[0].components[0].on_click[1]";
    struct Case {
        std::string binding;
        // Searched for as a part of the error, so it may stop early, as the list of known
        // operations does after TakeInt.
        std::string message;
    } cases[] = {
        {R"({"target": "Probe", "class": "NoSuchClass", "operation": "Ping"})",
         at + ".class: no component class \"NoSuchClass\""},
        {R"({"target": "Probe", "class": "UiTestProbe", "operation": "Pong"})",
         at + ".operation: class \"UiTestProbe\" has no operation \"Pong\" (it has: Ping, TakeInt"},
        {probe_call("TakeInt", "\"three\""), at + ".argument: UiTestProbe.TakeInt takes int, given text"},
        {probe_call("TakeInt", "2.5"), at + ".argument: UiTestProbe.TakeInt takes int, given float"},
        {probe_call("TakeBool", "1"), at + ".argument: UiTestProbe.TakeBool takes bool, given int"},
        {probe_call("Ping", "3"), at + ".argument: UiTestProbe.Ping takes no argument, given int"},
        {probe_call("TakeText"), at + ": UiTestProbe.TakeText takes text, given no argument"},
        {probe_call("TakeInt", "3000000000"), at + ".argument: int out of range"},
        // Whole floats one past the int range are refused before any conversion.
        {probe_call("TakeInt", "2147483648.0"), at + ".argument: UiTestProbe.TakeInt takes int, given float"},
        {probe_call("TakeInt", "1e19"), at + ".argument: UiTestProbe.TakeInt takes int, given float"},
        {probe_call("TakeInt", "[1]"), at + ".argument: expected an int, float, bool or text argument"},
        {R"({"target": "Probe", "class": "UiTestProbe", "operation": "Ping", "args": 1})", at + ".args: unknown key"},
        {R"({"class": "UiTestProbe", "operation": "Ping"})", at + ": a binding needs \"target\""},
        {R"({"target": "Probe", "class": "UiTestProbe", "operation": 4})", at + ".operation: expected text"},
        {R"({"target": "Nowhere", "class": "UiTestProbe", "operation": "Ping"})", at + ".target: no object \"Nowhere\""},
        {R"("Probe.Ping")", at + ": expected a binding"},
    };
    for (const auto& c : cases) {
        test::FixtureWorld fx;
        const std::string err = fx.load_error(button_scene(probe_call("Ping") + ", " + c.binding));
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err << "\nwanted: " << c.message;
        // Besides the place inside the scene, the error must carry the word "fixture".
        EXPECT_NE(err.find("fixture"), std::string::npos) << err;
    }
}

TEST(UiBindings, ListsOfOtherWidgetsAreCheckedToo) {
    test::FixtureWorld fx;
    // PointerBindings is the second component of UI, hence components[1] in the expected place. A
    // bool is not turned into a float.
    const std::string err = fx.load_error(R"({"objects": [
      {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
      {"name": "UI", "components": [{"type": "Canvas"}, {"type": "PointerBindings", "on_pointer_up": [)" +
                                          probe_call("TakeFloat", "true") + "]}]}]}");
    EXPECT_NE(err.find("objects[1].components[1].on_pointer_up[0].argument: UiTestProbe.TakeFloat takes float, given bool"),
              std::string::npos)
        << err;
}

// Two ways of copying are covered: instantiating a live object, whose bindings name full scene
// paths, and instantiating a template, whose binding uses a path starting with "./".
TEST(UiBindings, CopiesPointIntoTheCopy) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({
      "templates": {"Popup": {"name": "Popup", "children": [
        {"name": "Box", "components": [{"type": "UiTestProbe"}]},
        {"name": "Ok", "components": [{"type": "Button", "on_click": [
          {"target": "./Box", "class": "UiTestProbe", "operation": "TakeInt", "argument": 1}]}]}]}},
      "objects": [
        {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
          {"name": "Dialog", "children": [
            {"name": "Box", "components": [{"type": "UiTestProbe"}]},
            {"name": "Ok", "components": [{"type": "Button", "on_click": [
              {"target": "UI/Dialog/Box", "class": "UiTestProbe", "operation": "Ping"},
              {"target": "Probe", "class": "UiTestProbe", "operation": "TakeText", "argument": "outer"}]}]}]},
          {"name": "FromTemplate", "template": "Popup"}]}]})"));
    auto& ui = fx.world().system<ui::UiSystem>();
    // Ok names its target as UI/Dialog/Box, which is still the original's path. Since that Box
    // lies inside the copied tree, the copy's button must call the copy's Box instead.
    SceneObject& copy = fx.world().instantiate(fx.object("UI/Dialog"), &fx.object("UI"));
    // Looked up from the copy, because a path from the scene's root could lead back to the
    // original dialog.
    ASSERT_TRUE(ui.press_button(*copy.find_path("Ok")));
    EXPECT_EQ(copy.find_path("Box")->get_component<UiTestProbe>()->calls, std::vector<std::string>{"Ping"});
    // Without re-pointing, the Ping would have landed here.
    EXPECT_TRUE(fx.object("UI/Dialog/Box").get_component<UiTestProbe>()->calls.empty());
    // A reference leading out of the copied tree stays where it was.
    EXPECT_EQ(probe_calls(fx), std::vector<std::string>{"TakeText outer"});

    ASSERT_TRUE(ui.press_button(fx.object("UI/FromTemplate/Ok")));
    EXPECT_EQ(fx.object("UI/FromTemplate/Box").get_component<UiTestProbe>()->calls, std::vector<std::string>{"TakeInt 1"});
    // A second instance of the same template checks that instances do not share a target: its
    // press reaches its own Box, and the first instance's Box stays at one call.
    SceneObject& second = fx.world().instantiate(*fx.world().find_template("Popup"), &fx.object("UI"));
    ASSERT_TRUE(ui.press_button(*second.find_path("Ok")));
    EXPECT_EQ(second.find_path("Box")->get_component<UiTestProbe>()->calls, std::vector<std::string>{"TakeInt 1"});
    EXPECT_EQ(fx.object("UI/FromTemplate/Box").get_component<UiTestProbe>()->calls.size(), 1u);
}

// The first entry of the list removes the object that holds the list, yet the second entry still
// has to reach the probe.
TEST(UiBindings, ABindingThatDestroysTheButtonLetsTheRestRun) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
      {"name": "Events", "components": [{"type": "EventDispatcher"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "UiTestProbe"}, {"type": "Button", "on_click": [
           {"target": "UI/Go", "class": "UiTestProbe", "operation": "Vanish"}, )" +
                        probe_call("Ping") + "]}, " + ui_box(0, 0, 100, 100) + "]}]}]}"));
    bool handler_ran = false;
    fx.object("UI/Go").get_component<ui::Button>()->add_click_handler([&] { handler_ran = true; });
    fx.world().system<ui::UiSystem>().click({50, 50});
    // The button is already gone when click returns, with no frame run in between.
    EXPECT_EQ(fx.world().find_path("UI/Go"), nullptr);
    EXPECT_EQ(probe_calls(fx), std::vector<std::string>{"Ping"});
    // Handlers added in code come after the bindings, and by then the button no longer exists, so
    // this one is dropped.
    EXPECT_FALSE(handler_ran);
}

}  // namespace
}  // namespace crane
