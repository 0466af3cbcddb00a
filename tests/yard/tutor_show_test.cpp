// TutorShow: messages one at a time, with the controls and the mission's joysticks hidden
// until the last one is done.
#include <gtest/gtest.h>

#include "engine/core/class_info.h"
#include "engine/ui/image.h"
#include "tests/harness/fixture_world.h"
#include "yard/tutor_show.h"

namespace crane {
// Drives TutorShow through its life: switching the Tutor object on shows the first message, each
// call to Show moves to the next, and the call after the last one ends the tutorial and switches
// the object off. A shared scene builder supplies messages, controls and joystick images, and a
// snapshot of their flags is compared after each step. Variations leave out the messages, the
// mission manager or the return of the joysticks, and one scene puts the messages inside the
// tutorial object.
inline namespace CRANE_UNIT_ID {

// The mission manager is switched off so that only the tutorial drives the joystick
// images; the messages live outside the tutorial object.
std::string tutor_scene(const std::string& tutor_fields, bool with_manager = true, bool tutor_active = false) {
    // The text carries its own trailing comma, so leaving the manager out still gives a valid
    // object list.
    std::string manager = with_manager
        ? R"({"name": "Mission", "components": [{"type": "BB_MissionManagerNew", "enabled": false}]},)"
        : "";
    return R"({"objects": [)" + manager + R"(
  {"name": "Pad", "components": [{"type": "Image"}], "children": [
    {"name": "Knob", "components": [{"type": "Image"}, {"type": "OnScreenJoystick"}]}]},
  {"name": "Controls", "children": [{"name": "Lift"}, {"name": "Lower"}]},
  {"name": "Messages", "children": [
    {"name": "M0", "active": false}, {"name": "M1", "active": false}, {"name": "M2", "active": false}]},
  {"name": "Tutor", "active": )" + (tutor_active ? "true" : "false") + R"(, "components": [{"type": "TutorShow", )" +
           tutor_fields + R"(}]}
]})";
}

// Paths to the three messages and two controls, without surrounding braces, so that a test can
// append further fields to it.
const char* three = R"("messages": ["Messages/M0", "Messages/M1", "Messages/M2"], "controls": ["Controls/Lift", "Controls/Lower"])";

// One snapshot of everything the tutorial switches. Comparing it whole means a step that changes
// something unexpected fails as well.
struct Seen {
    bool m0, m1, m2, controls, joysticks, tutor;
    bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print the flags by group; "messages 010" means only M1 is on.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "messages " << s.m0 << s.m1 << s.m2 << " controls " << s.controls << " joysticks " << s.joysticks
              << " tutor " << s.tutor;
}

// The two images must agree with each other, and so must the two controls, which lets one flag
// stand for each pair. It looks up fixed paths, so it works only on scenes from tutor_scene.
Seen seen(test::FixtureWorld& fx) {
    const bool pad = fx.object("Pad").get_component<ui::Image>()->enabled();
    const bool knob = fx.object("Pad/Knob").get_component<ui::Image>()->enabled();
    EXPECT_EQ(pad, knob);
    const bool lift = fx.object("Controls/Lift").active_self();
    EXPECT_EQ(lift, fx.object("Controls/Lower").active_self());
    return {fx.object("Messages/M0").active_self(), fx.object("Messages/M1").active_self(),
            fx.object("Messages/M2").active_self(), lift, knob, fx.object("Tutor").active_self()};
}

TEST(TutorShow, StepsThroughThreeMessagesThenBringsTheControlsBack) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(tutor_scene(three)));
    fx.frames(1);
    EXPECT_EQ(seen(fx), (Seen{false, false, false, true, true, false}));

    fx.object("Tutor").set_active(true);
    // No frame runs between switching on and this check, so the first message has to appear during
    // set_active itself.
    EXPECT_EQ(seen(fx), (Seen{true, false, false, false, false, true}));
    auto* tutor = fx.object("Tutor").get_component<TutorShow>();
    // The counter holds the index of the message that comes next: 1 while M0 is showing.
    EXPECT_EQ(tutor->curent_show(), 1);

    // The message's button calls the operation by name.
    ASSERT_TRUE(call_operation(*tutor, "Show"));
    EXPECT_EQ(seen(fx), (Seen{false, true, false, false, false, true}));
    fx.frames(1);
    ASSERT_TRUE(call_operation(*tutor, "Show"));
    EXPECT_EQ(seen(fx), (Seen{false, false, true, false, false, true}));
    // The counter has reached 3, so no message is left: this call hides M2, brings back controls
    // and joysticks and switches the Tutor object off.
    ASSERT_TRUE(call_operation(*tutor, "Show"));
    EXPECT_EQ(seen(fx), (Seen{false, false, false, true, true, false}));
    EXPECT_EQ(tutor->curent_show(), 3);
    EXPECT_FALSE(fx.log().contains(LogLevel::warning, "TutorShow"));

    // Run once: enabling again shows nothing, and ends at once with everything back.
    fx.object("Tutor").set_active(true);
    EXPECT_EQ(seen(fx), (Seen{false, false, false, true, true, false}));
    EXPECT_EQ(tutor->curent_show(), 3);
}

TEST(TutorShow, ActiveFromTheSceneStartShowsTheFirstMessageAtOnce) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(tutor_scene(three, true, true)));
    // Checked straight after loading, before any frame.
    EXPECT_EQ(seen(fx), (Seen{true, false, false, false, false, true}));
}

TEST(TutorShow, WithoutShowJoystickAfterLeavesTheJoysticksHidden) {
    test::FixtureWorld fx;
    // Appended rather than added: GCC 12 misreads the bounds of a string sum at -O2.
    std::string fields = three;
    fields += R"(, "ShowJoystickAfter": false)";
    ASSERT_TRUE(fx.load(tutor_scene(fields)));
    fx.object("Tutor").set_active(true);
    auto* tutor = fx.object("Tutor").get_component<TutorShow>();
    // Two calls lead to M1 and M2, and the third finishes. The controls then return, but the
    // joystick images do not.
    for (int i = 0; i < 3; ++i) tutor->Show();
    EXPECT_EQ(seen(fx), (Seen{false, false, false, true, false, false}));
}

TEST(TutorShow, WithoutMessagesEnablingDoesNothing) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(tutor_scene(R"("controls": ["Controls/Lift", "Controls/Lower"])")));
    fx.object("Tutor").set_active(true);
    fx.frames(1);
    // With no messages the tutorial neither hides anything nor ends: the Tutor object stays
    // active, unlike after a finished run.
    EXPECT_EQ(seen(fx), (Seen{false, false, false, true, true, true}));
}

TEST(TutorShow, HideControlsSwitchesEveryControlAndSkipsUnsetOnes) {
    test::FixtureWorld fx;
    // The null sits between the two controls, so Lower is reached only if the loop carries on past
    // it.
    ASSERT_TRUE(fx.load(tutor_scene(R"("controls": ["Controls/Lift", null, "Controls/Lower"])", true, true)));
    auto* tutor = fx.object("Tutor").get_component<TutorShow>();
    // The argument is the active state the controls receive, so false hides them and true shows
    // them, in spite of the operation's name.
    ASSERT_TRUE(call_operation(*tutor, "HideControls", Argument::of(false)));
    EXPECT_FALSE(fx.object("Controls/Lift").active_self());
    EXPECT_FALSE(fx.object("Controls/Lower").active_self());
    ASSERT_TRUE(call_operation(*tutor, "HideControls", Argument::of(true)));
    EXPECT_TRUE(fx.object("Controls/Lift").active_self());
    EXPECT_TRUE(fx.object("Controls/Lower").active_self());
}

TEST(TutorShow, InASceneWithoutAMissionManagerStillStepsAndSaysSo) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(tutor_scene(three, false)));
    fx.object("Tutor").set_active(true);
    // Without a manager the joystick images stay visible, while messages and controls are switched
    // as usual.
    EXPECT_EQ(seen(fx), (Seen{true, false, false, false, true, true}));
    auto* tutor = fx.object("Tutor").get_component<TutorShow>();
    for (int i = 0; i < 3; ++i) tutor->Show();
    EXPECT_EQ(seen(fx), (Seen{false, false, false, true, true, false}));
    // Enabling and three Show calls log this twice, not four times, which fits the joysticks being
    // switched only when the tutorial starts and when it ends.
    EXPECT_EQ(fx.log().count("TutorShow: no BB_MissionManagerNew in the scene"), 2u);
}

TEST(TutorShow, MessagesInsideTheTutorObjectGoWithIt) {
    test::FixtureWorld fx;
    // This scene has no pad, controls or messages group, so seen() cannot be used and the flags
    // are read one by one.
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Mission", "components": [{"type": "BB_MissionManagerNew", "enabled": false}]},
      {"name": "Tutor", "active": false, "components": [{"type": "TutorShow", "messages": ["Tutor/A", "Tutor/B"]}],
       "children": [{"name": "A", "active": false}, {"name": "B", "active": false}]}
    ]})"));
    SceneObject& tutor = fx.object("Tutor");
    tutor.set_active(true);
    EXPECT_TRUE(fx.object("Tutor/A").active_in_hierarchy());
    tutor.get_component<TutorShow>()->Show();
    EXPECT_FALSE(fx.object("Tutor/A").active_self());
    EXPECT_TRUE(fx.object("Tutor/B").active_in_hierarchy());
    tutor.get_component<TutorShow>()->Show();
    EXPECT_FALSE(tutor.active_self());
    // Only the state in the hierarchy matters here: B is hidden along with its parent, whatever
    // its own flag says.
    EXPECT_FALSE(fx.object("Tutor/B").active_in_hierarchy());
}

}  // namespace
}  // namespace crane
