// The hook taking containers only while the crane stands still, the container's own
// joint and height, a released container falling, and a hanging container staying on
// its joint and calm while the crane slews at full joystick.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collision_box.h"
#include "tests/yard/cargo_world.h"

namespace crane::test {

// Writes down its body's velocity and its tie's stretch at every physics step.
struct StepNote : Behaviour {
    std::function<void()> note;
    void on_physics_step() override {
        if (note) note();
    }
};
CRANE_CLASS(StepNote)

inline namespace CRANE_UNIT_ID {

struct Hooking : ::testing::Test {
    CargoWorld w;
    SceneObject* cargo = nullptr;
    void SetUp() override {
        ASSERT_TRUE(w.start(0));
        cargo = w.waiting_container();
        ASSERT_NE(cargo, nullptr);
        w.seconds(0.5);  // settled on the floor
    }
    Joystick& stick() { return *w.main().crane_joystick; }
    // Holds the knob at a local offset from its base.
    void hold_knob(const Vec2& offset) {
        stick().isPressed = true;
        stick().transform().set_local_position(Vec3(offset, 0));
    }
    void hold_arm_slider(float v) {
        w.main().holder_slider_pressed = true;
        w.main().holder_slider->set_value(v);
    }
    // Lowers the hook onto the container's top.
    void lower_hook() {
        w.main().hook_y = cargo->transform().position().y + 1.4f;
        w.frames(3);
    }
    bool grabbed() { return w.main().bucket_filled; }
    Joint& cargo_joint() { return *cargo->get_component<Joint>(); }
};

TEST_F(Hooking, ContainersStartWithTheirJointHoldingNothingAndTheirHeightFromTheBox) {
    EXPECT_TRUE(cargo_joint().lost_connected_body());
    EXPECT_FALSE(cargo_joint().is_holding());
    EXPECT_EQ(w.world().find_object("Attachment Point"), nullptr);
    Container& c = *cargo->get_component<Container>();
    EXPECT_FLOAT_EQ(c.height, 2.0f);
    EXPECT_EQ(c.marker.get(), cargo->find_child("Marker"));
    EXPECT_EQ(c.jt.get(), &cargo_joint());
    // Standing on the floor, not held where it was made.
    EXPECT_NEAR(cargo->transform().position().y, 1.0f, 0.02f);
}

TEST(ContainerHeight, ComesFromTheBoxDepthAlongZUnlessTheColliderWasSetInTheScene) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Deep", "position": [0, 5, 0], "components": [
            {"type": "PhysicsBody", "use_gravity": false}, {"type": "CollisionBox", "size": [1, 2, 3]},
            {"type": "Container"}]},
        {"name": "Set", "position": [5, 5, 0], "components": [
            {"type": "PhysicsBody", "use_gravity": false}, {"type": "CollisionBox", "size": [1, 2, 3]},
            {"type": "Container", "height": 1.25, "coll": "Set"}]},
        {"name": "Round", "position": [10, 5, 0], "components": [
            {"type": "PhysicsBody", "use_gravity": false}, {"type": "CollisionSphere"}, {"type": "Container"}]}
    ]})"));
    fw.frames(1);
    EXPECT_FLOAT_EQ(fw.object("Deep").get_component<Container>()->height, 3.0f);
    EXPECT_FLOAT_EQ(fw.object("Set").get_component<Container>()->height, 1.25f);
    EXPECT_FLOAT_EQ(fw.object("Round").get_component<Container>()->height, 1.0f);
    // No joint: not moved.
    EXPECT_FLOAT_EQ(fw.object("Deep").transform().position().y, 5.0f);
}

struct GrabCase {
    const char* name;
    Vec2 knob;
    float arm_slider;
    bool grabs;
};
void PrintTo(const GrabCase& c, std::ostream* os) { *os << c.name; }

class GrabWhenStill : public Hooking, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(GrabWhenStill, TakesTheContainerOnlyWhileTheCraneStandsStill) {
    const GrabCase& c = GetParam();
    hold_knob(c.knob);
    hold_arm_slider(c.arm_slider);
    w.frames(1);
    ASSERT_EQ(stick().input, c.knob);
    lower_hook();
    EXPECT_GE(w.log().count("Hook has triggered with " + cargo->name()), 1u);
    EXPECT_EQ(grabbed(), c.grabs);
    hook& h = w.the_hook();
    if (c.grabs) {
        EXPECT_EQ(h.jt.get(), &cargo_joint());
        EXPECT_EQ(cargo_joint().connected_body(), h.jointTarget.get());
        EXPECT_EQ(h.container.get(), cargo->get_component<Container>());
        EXPECT_EQ(h.helpBoneTransform->parent(), &cargo->transform());
        EXPECT_FALSE(cargo->find_child("Marker")->active_self());
        EXPECT_FLOAT_EQ(w.main().minContainerY, 2.0f);
    } else {
        EXPECT_FALSE(h.jt);
        EXPECT_TRUE(cargo_joint().lost_connected_body());
        EXPECT_EQ(h.helpBoneTransform->parent(), &w.object("Hook/Rig").transform());
        EXPECT_TRUE(cargo->find_child("Marker")->active_self());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Yard, GrabWhenStill,
    ::testing::Values(GrabCase{"still", Vec2(0, 0), 0.0f, true},
                      // Halves round to the even number: 0.5 and -0.5 are 0.
                      GrabCase{"arm_at_half", Vec2(0, 0), 0.5f, true},
                      GrabCase{"arm_at_minus_half", Vec2(0, 0), -0.5f, true},
                      GrabCase{"arm_past_half", Vec2(0, 0), 0.51f, false},
                      GrabCase{"arm_past_minus_half", Vec2(0, 0), -0.51f, false},
                      // Squared length below 1e-10 is centred.
                      GrabCase{"knob_a_hair_off", Vec2(5e-6f, 5e-6f), 0.0f, true},
                      GrabCase{"knob_just_off", Vec2(2e-5f, 0), 0.0f, false},
                      GrabCase{"knob_pushed_up_only", Vec2(0, 0.02f), 0.0f, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Hooking, ACraneAlreadyCarryingOrAnUntaggedBodyIsIgnoredButLogged) {
    w.main().bucket_filled = true;
    lower_hook();
    EXPECT_FALSE(w.the_hook().jt);
    w.main().hook_y = 8;
    w.frames(3);
    w.main().bucket_filled = false;
    cargo->set_tag("crate");
    lower_hook();
    EXPECT_FALSE(grabbed());
    EXPECT_EQ(w.log().count("Hook has triggered with " + cargo->name()), 2u);
}

TEST_F(Hooking, ALiftedContainerHangsAndOnceReleasedFallsUnderGravity) {
    lower_hook();
    ASSERT_TRUE(grabbed());
    w.main().hook_y = 10;
    w.seconds(2);
    const Vec3 top = cargo->transform().point_to_world(Vec3(0, 1, 0));
    EXPECT_NEAR(glm::length(top - w.object("Hook").transform().position()), 0.0f, 0.6f);
    EXPECT_GT(cargo->transform().position().y, 7.0f);
    // What a drop place does to let go: the joint loses its connected body.
    hook& h = w.the_hook();
    leave_joint_without_body(*h.jt);
    h.ReturnHelperBone();
    EXPECT_EQ(h.helpBoneTransform->parent(), &w.object("Hook/Rig").transform());
    EXPECT_EQ(h.helpBoneTransform->local_position(), Vec3(0, -0.5f, 0));
    const float hung = cargo->transform().position().y;
    w.frames(2, 0.02);
    EXPECT_FALSE(cargo_joint().is_holding());
    EXPECT_LT(cargo->get_component<PhysicsBody>()->velocity().y, -0.1f);
    w.seconds(2);
    EXPECT_LT(cargo->transform().position().y, hung - 5.0f);
    EXPECT_NEAR(cargo->transform().position().y, 1.0f, 0.1f);  // down on the floor
}

class SlewingLoad : public Hooking, public ::testing::WithParamInterface<double> {};

TEST_P(SlewingLoad, StaysOnItsJointAndCalmWhileTheCraneSlewsAtFullJoystick) {
    const double frame = GetParam();
    lower_hook();
    ASSERT_TRUE(grabbed());
    w.main().hook_y = 9;
    w.seconds(2);
    const float full = Joystick::radius_of_width * static_cast<float>(w.world().screen_width());
    Transform& hook_t = w.object("Hook").transform();
    Transform& body = w.object("Crane/Base/Body").transform();
    PhysicsBody& rb = *cargo->get_component<PhysicsBody>();
    auto stretch = [&] { return glm::length(cargo->transform().point_to_world(Vec3(0, 1, 0)) - hook_t.position()); };
    const float tied = stretch();  // as it hung when taken
    struct Sample {
        Vec3 v;
        float stretch;
    };
    std::vector<Sample>* notes = nullptr;
    cargo->add_component<StepNote>().note = [&] {
        if (notes) notes->push_back({rb.velocity(), stretch()});
    };
    // Samples at every step, however many a frame holds.
    auto run = [&](double seconds) {
        std::vector<Sample> out;
        notes = &out;
        w.seconds(seconds, frame);
        notes = nullptr;
        return out;
    };
    // Largest change of velocity from one step to the next, past the first few steps.
    // Jitter shows as a velocity change that flips from one step to the next: the second
    // difference of the velocity, past the first few steps.
    auto worst_jitter = [](const std::vector<Sample>& s, std::size_t skip) {
        float worst = 0;
        for (std::size_t i = skip + 2; i < s.size(); ++i)
            worst = std::max(worst, glm::length(s[i].v - 2.0f * s[i - 1].v + s[i - 2].v));
        return worst;
    };
    const float start_angle = body.local_euler_angles().z;
    hold_knob(Vec2(full, 0));
    const auto slewing = run(4);
    // Full joystick: 102.4 / 50 degrees a step, some 100 degrees a second; within a step's
    // turn, as the knob is read once a frame.
    auto turn = [](double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); };
    EXPECT_NEAR(turn(body.local_euler_angles().z - start_angle),
                turn(static_cast<double>(slewing.size() - 1) * full / w.main().joystickAntiSensivity), 2.1);
    stick().Up();
    const auto stopping = run(8);
    for (const auto* phase : {&slewing, &stopping})
        for (const Sample& s : *phase) {
            ASSERT_TRUE(std::isfinite(s.v.x) && std::isfinite(s.v.y) && std::isfinite(s.v.z));
            // On its joint: never further from the tie than one step of the hook's travel.
            EXPECT_LT(std::abs(s.stretch - tied), 0.3f);
            // The hook's rim speed is 25 m/s; the load swinging out on its tie goes faster,
            // never without bound.
            EXPECT_LT(glm::length(s.v), 45.0f);
        }
    // The start jerks the load by 12 m/s in one step, as the crane goes from still to full
    // speed at once, and the knob easing back brakes it in a few frames; past those, no
    // step's change differs from the last by more than the swing's own pull.
    EXPECT_LT(worst_jitter(slewing, 5), 2.5f);
    EXPECT_LT(worst_jitter(stopping, 20), 2.5f);
    EXPECT_TRUE(cargo_joint().is_holding());
    EXPECT_TRUE(grabbed());
    // The swing after the stop dies down; the tie is as it was.
    EXPECT_LT(glm::length(rb.velocity()), 1.0f);
    EXPECT_NEAR(stretch(), tied, 0.01f);
}

// Headless frames, one step a frame, and a slow window's two steps a frame.
INSTANTIATE_TEST_SUITE_P(Yard, SlewingLoad, ::testing::Values(1.0 / 60.0, 0.02, 1.0 / 30.0));

}  // namespace
}  // namespace crane::test
