// Trigger enter, stay and exit: their order across steps, who hears them, and what
// switching off, deactivating and destroying a collider does to its pairs.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/physics_body.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

using Lines = std::vector<std::string>;

// A gate at the origin and a runner coming along x, both unit boxes. 
std::string gate_scene(bool gate_trigger, bool runner_trigger, const std::string& runner_body) {
    return R"({"objects": [
        {"name": "Gate", "components": [
            {"type": "CollisionBox", "trigger": )" + std::string(gate_trigger ? "true" : "false") + R"(},
            {"type": "ContactRecorder"}]},
        {"name": "Runner", "position": [-2.9, 0, 0], "components": [
            )" + runner_body + R"(,
            {"type": "CollisionBox", "trigger": )" + (runner_trigger ? "true" : "false") + R"(},
            {"type": "ContactRecorder"}]}
    ]})";
}

const std::string kinematic_body = R"({"type": "PhysicsBody", "kinematic": true})";
const std::string dynamic_body = R"({"type": "PhysicsBody", "use_gravity": false, "velocity": [20, 0, 0]})";


// Kinematic runners move 0.4 a step by their transform; dynamic ones at 20 per second.
void run(FixtureWorld& fw, bool kinematic, int steps) {
    for (int i = 0; i < steps; ++i) {
        if (kinematic) fw.object("Runner").transform().move(Vec3(0.4f, 0, 0), Space::world);
        step(fw);
    }
}

Lines expected_pass(const std::string& other) {
    Lines l{"trigger_enter " + other};
    for (int i = 0; i < 4; ++i) l.push_back("trigger_stay " + other);
    l.push_back("trigger_exit " + other);
    return l;
}

struct PassCase {
    const char* name;
    bool gate_trigger;
    bool runner_trigger;
    bool kinematic;
};

TEST(TriggerEvents, EnterStaysThenExitInStepOrderForEachKindOfPass) {
    const PassCase cases[] = {
        {"kinematic solid through a static trigger", true, false, true},
        {"kinematic trigger through a static solid", false, true, true},
        {"kinematic trigger through a static trigger", true, true, true},
        {"dynamic solid through a static trigger", true, false, false},
        {"dynamic trigger through a static solid", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureWorld fw;
        ASSERT_TRUE(fw.load(gate_scene(c.gate_trigger, c.runner_trigger, c.kinematic ? kinematic_body : dynamic_body)));
        // Past the gate (x from -2.9 to 1.5 and beyond), then a little further.
        run(fw, c.kinematic, 14);
        EXPECT_EQ(recorder(fw, "Gate").kinds_and_names(), expected_pass("Runner"));
        EXPECT_EQ(recorder(fw, "Runner").kinds_and_names(), expected_pass("Gate"));
        // One line a step, on consecutive steps, the same steps on both sides.
        const auto& lines = recorder(fw, "Gate").lines;
        ASSERT_EQ(lines.size(), 6u);
        const long long first = std::stoll(lines.front());
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(std::stoll(lines[i]), first + static_cast<long long>(i));
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(std::stoll(recorder(fw, "Runner").lines[i]), std::stoll(lines[i]));
    }
}

TEST(TriggerEvents, TwoStaticCollidersNeverMeet) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(gate_scene(true, false, R"({"type": "ContactRecorder"})")));
    fw.object("Runner").transform().set_position(Vec3(0.2f, 0, 0));
    step(fw, 5);
    EXPECT_TRUE(recorder(fw, "Gate").lines.empty());
}

// The runner parked inside the gate, touching from the first step.
struct Parked {
    FixtureWorld fw;
    Parked() {
        EXPECT_TRUE(fw.load(gate_scene(true, false, kinematic_body)));
        fw.object("Runner").transform().set_position(Vec3(0.2f, 0, 0));
        step(fw, 2);
        EXPECT_EQ(recorder(fw, "Gate").kinds_and_names(), (Lines{"trigger_enter Runner", "trigger_stay Runner"}));
        recorder(fw, "Gate").lines.clear();
        recorder(fw, "Runner").lines.clear();
    }
};

TEST(TriggerEvents, SwitchingAColliderOffEndsItsPairsWithAnExitAndOnBeginsThemAgain) {
    Parked p;
    p.fw.object("Runner").get_component<CollisionBox>()->set_enabled(false);
    step(p.fw, 2);
    EXPECT_EQ(recorder(p.fw, "Gate").kinds_and_names(), Lines{"trigger_exit Runner"});
    // Its object is live, so its own behaviours hear the exit too.
    EXPECT_EQ(recorder(p.fw, "Runner").kinds_and_names(), Lines{"trigger_exit Gate"});
    p.fw.object("Runner").get_component<CollisionBox>()->set_enabled(true);
    step(p.fw);
    EXPECT_EQ(recorder(p.fw, "Gate").kinds_and_names(), (Lines{"trigger_exit Runner", "trigger_enter Runner"}));
}

TEST(TriggerEvents, DeactivatingAnObjectEndsItsPairsWithAnExitToTheOtherSide) {
    Parked p;
    p.fw.object("Runner").set_active(false);
    step(p.fw, 2);
    EXPECT_EQ(recorder(p.fw, "Gate").kinds_and_names(), Lines{"trigger_exit Runner"});
    EXPECT_TRUE(recorder(p.fw, "Runner").lines.empty());  // inactive: told nothing
}

TEST(TriggerEvents, ADestroyedColliderEndsItsPairsSilently) {
    Parked p;
    p.fw.world().destroy_now(*p.fw.object("Runner").get_component<CollisionBox>());
    step(p.fw, 2);
    EXPECT_TRUE(recorder(p.fw, "Gate").lines.empty());
    EXPECT_TRUE(recorder(p.fw, "Runner").lines.empty());
    p.fw.world().destroy_now(p.fw.object("Runner"));
    step(p.fw, 2);
    EXPECT_TRUE(recorder(p.fw, "Gate").lines.empty());
}

TEST(TriggerEvents, AnObjectDestroyedAtOnceInItsOwnCallbackStopsItsEventsAndNothingBreaks) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(gate_scene(true, false, kinematic_body)));
    // Two behaviours on the gate: the first one takes the gate away.
    fw.object("Gate").add_component<ContactRecorder>();
    auto gate_recorders = fw.object("Gate").get_components<ContactRecorder>();
    ASSERT_EQ(gate_recorders.size(), 2u);
    int calls = 0;
    gate_recorders[0]->action = [&](ContactRecorder& self, const std::string&, Collider&) {
        ++calls;
        self.world().destroy_now(self.object());
    };
    run(fw, true, 14);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fw.world().find_path("Gate"), nullptr);
    // The gate's collider is gone, so the runner is told of nothing: there is no
    // collider left to name.
    EXPECT_TRUE(recorder(fw, "Runner").lines.empty());
    EXPECT_EQ(physics(fw).touching_pair_count(), 0u);
}

TEST(TriggerEvents, AnObjectQueuedForDestructionInItsCallbackStillFinishesTheStep) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(gate_scene(true, false, kinematic_body)));
    recorder(fw, "Gate").action = [](ContactRecorder& self, const std::string&, Collider&) {
        self.world().destroy(self.object());
    };
    run(fw, true, 14);
    EXPECT_EQ(fw.world().find_path("Gate"), nullptr);
    // The enter went out to both sides; the gate went at the end of that frame.
    EXPECT_EQ(recorder(fw, "Runner").kinds_and_names(), Lines{"trigger_enter Gate"});
}

TEST(TriggerEvents, ChangesMadeDuringDeliveryShowInTheNextStep) {
    FixtureWorld fw;
    // The runner comes first here, so it is told first.
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Runner", "position": [-2.9, 0, 0], "components": [
            {"type": "PhysicsBody", "kinematic": true}, {"type": "CollisionBox"}, {"type": "ContactRecorder"}]},
        {"name": "Gate", "components": [{"type": "CollisionBox", "trigger": true}, {"type": "ContactRecorder"}]}
    ]})"));
    // On entering, the runner switches the gate off and jumps far away.
    recorder(fw, "Runner").action = [&](ContactRecorder& self, const std::string& kind, Collider&) {
        if (kind != "trigger_enter") return;
        fw.object("Gate").set_active(false);
        self.transform().set_position(Vec3(100, 0, 0));
    };
    // The gate was live when the step's events were taken: it still hears the enter.
    run(fw, true, 6);
    EXPECT_EQ(recorder(fw, "Gate").kinds_and_names(), Lines{"trigger_enter Runner"});
    EXPECT_EQ(recorder(fw, "Runner").kinds_and_names(), (Lines{"trigger_enter Gate", "trigger_exit Gate"}));
}

TEST(TriggerEvents, ATriggerOfABodyTellsTheBodysObjectToo) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Gate", "components": [{"type": "CollisionBox", "trigger": true}, {"type": "ContactRecorder"}]},
        {"name": "Cart", "position": [0, 0, 0], "components": [{"type": "PhysicsBody", "kinematic": true},
                                                               {"type": "ContactRecorder"}],
         "children": [{"name": "Sensor", "position": [5, 0, 0],
                       "components": [{"type": "CollisionSphere", "radius": 0.5}, {"type": "ContactRecorder"}]}]}
    ]})"));
    step(fw, 2);
    EXPECT_TRUE(recorder(fw, "Cart").lines.empty());
    fw.object("Cart").transform().set_position(Vec3(-5, 0, 0));
    step(fw);
    EXPECT_EQ(recorder(fw, "Cart").kinds_and_names(), Lines{"trigger_enter Gate"});
    EXPECT_EQ(recorder(fw, "Cart/Sensor").kinds_and_names(), Lines{"trigger_enter Gate"});
    EXPECT_EQ(recorder(fw, "Gate").kinds_and_names(), Lines{"trigger_enter Sensor"});
}

}  // namespace
}  // namespace crane::test
