// Joints: connecting, disconnecting, losing the connected body, losing their own body,
// and what each kind of joint holds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/elastic_joint.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_build.h"
#include "engine/physics/revolute_joint.h"
#include "engine/physics/weld_joint.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

struct Hanging : ::testing::Test {
    FixtureWorld fw;
    void SetUp() override {
        ASSERT_TRUE(fw.load(fixture_scene("hanging_load.json")));
        step(fw);
    }
    Vec3 load() { return fw.object("Load").transform().position(); }
    Transform& anchor() { return fw.object("Anchor").transform(); }
    Joint& joint() { return *fw.object("Load").get_component<Joint>(); }
    // Walks the anchor along x, a little each step, and lets things settle.
    void walk_anchor(float dx) {
        for (int i = 0; i < 50; ++i) {
            anchor().move(Vec3(dx / 50, 0, 0), Space::world);
            step(fw);
        }
        fw.seconds(3);
    }
};

TEST_F(Hanging, AConnectedLoadHangsFromItsAnchorAndFollowsIt) {
    EXPECT_TRUE(joint().is_holding());
    EXPECT_EQ(joint().connected_body(), fw.object("Anchor").get_component<PhysicsBody>());
    fw.seconds(2);
    EXPECT_NEAR(glm::length(load() - anchor().position()), 2.0f, 0.02f);
    walk_anchor(3);
    EXPECT_NEAR(load().x, 3.0f, 0.05f);
    EXPECT_NEAR(load().y, 8.0f, 0.05f);
}

TEST_F(Hanging, ADisconnectedLoadHoldsOnToTheWorldWhereItStands) {
    joint().disconnect();
    step(fw);
    EXPECT_EQ(joint().connected_body(), nullptr);
    EXPECT_TRUE(joint().is_holding());
    walk_anchor(3);
    EXPECT_NEAR(load().x, 0.0f, 0.02f);
    EXPECT_NEAR(load().y, 8.0f, 0.02f);  // held, not falling
    // And back on: it hangs from the anchor where that now is.
    joint().connect(fw.object("Anchor").get_component<PhysicsBody>());
    walk_anchor(-3);
    EXPECT_NEAR(load().x, -3.0f, 0.1f);
}

TEST_F(Hanging, DestroyingTheConnectedBodyLeavesTheJointSlackSoItsBodyFalls) {
    fw.seconds(1);
    const Vec3 hung = load();
    fw.world().destroy_now(fw.object("Anchor"));
    EXPECT_EQ(joint().connected_body(), nullptr);
    EXPECT_TRUE(joint().lost_connected_body());
    // From the next step on nothing holds it: a free fall, neither tied to the world
    // where it stood nor to where the anchor was.
    step(fw);
    EXPECT_FALSE(joint().is_holding());
    EXPECT_EQ(physics(fw).holding_joint_count(), 0u);
    fw.seconds(1);
    EXPECT_LT(load().y, hung.y - 0.5f);
    EXPECT_FALSE(joint().is_holding());
    // Connected again it holds again: to the world where it now stands.
    joint().disconnect();
    EXPECT_FALSE(joint().lost_connected_body());
    step(fw);
    EXPECT_TRUE(joint().is_holding());
    const float held_y = load().y;
    fw.seconds(1);
    EXPECT_NEAR(load().y, held_y, 0.02f);
    // Everything else goes too, in both orders of freeing; nothing is freed twice.
    fw.world().destroy_now(*fw.object("Load").get_component<PhysicsBody>());
    EXPECT_FALSE(joint().is_holding());
    step(fw);
    fw.world().destroy_now(fw.object("Load"));
    step(fw);
    EXPECT_EQ(physics(fw).body_count(), 0u);
    EXPECT_EQ(physics(fw).holding_joint_count(), 0u);
}

TEST_F(Hanging, AConnectedBodyThatIsOnlySwitchedOffHoldsTheJointSlack) {
    fw.object("Anchor").set_active(false);
    fw.seconds(1);
    EXPECT_FALSE(joint().is_holding());
    EXPECT_LT(load().y, 7.0f);  // falling, against its drag
    fw.object("Anchor").set_active(true);
    fw.seconds(1);
    EXPECT_TRUE(joint().is_holding());
}

TEST_F(Hanging, WithoutItsOwnBodyAJointWaitsAndHoldsAgainWhenOneComes) {
    fw.world().destroy_now(*fw.object("Load").get_component<PhysicsBody>());
    step(fw);
    EXPECT_FALSE(joint().is_holding());
    auto body = add_body(fw.object("Load"));
    ASSERT_TRUE(body);
    step(fw);
    EXPECT_TRUE(joint().is_holding());
    // A joint removed while holding lets go.
    fw.world().destroy_now(joint());
    fw.seconds(1);
    EXPECT_EQ(physics(fw).holding_joint_count(), 0u);
    EXPECT_LT(load().y, 7.0f);
}

TEST(Joints, TapToHang) {
    // An anchor made one unit above a body, the body's joint connected to it, then the
    // anchor destroyed and the body nudged up 0.1: the body hangs while the anchor is
    // there and falls once it is gone.
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Crate", "position": [2, 40, 0], "rotation": [0, 0, 90], "components": [
            {"type": "PhysicsBody"}, {"type": "CollisionBox"}, {"type": "ElasticJoint"}]}
    ]})"));
    step(fw);
    SceneObject& crate = fw.object("Crate");
    for (int tap = 0; tap < 2; ++tap) {
        SceneObject& anchor = fw.world().create_object("Attachment Point");
        anchor.transform().set_position(crate.transform().position() + Vec3(0, 1, 0));
        BodyDef kinematic;
        kinematic.kinematic = true;
        ASSERT_TRUE(add_body(anchor, kinematic));
        crate.get_component<Joint>()->connect(anchor.get_component<PhysicsBody>());
        fw.seconds(1);
        const Vec3 before = crate.transform().position();
        EXPECT_NEAR(glm::length(before - anchor.transform().position()), 1.0f, 0.01f);
        fw.world().destroy_now(anchor);
        crate.transform().move(Vec3(0, 0.1f, 0), Space::self);
        // The body's up axis points along -x: nudged sideways.
        EXPECT_NEAR(crate.transform().position().x - before.x, -0.1f, 1e-4f);
        fw.seconds(0.5);
        EXPECT_LT(crate.transform().position().y, before.y - 0.5f);
        crate.get_component<PhysicsBody>()->set_velocity(Vec3(0, 0, 0));
    }
    EXPECT_EQ(fw.world().find_object("Attachment Point"), nullptr);
}

TEST(Joints, ACentreOfMassSetAtRunTimeTurnsABodyOnItsPivot) {
    // A bar on a ball joint at its middle balances; its centre of mass moved one unit
    // along +x after the start pulls that end down.
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Bar", "position": [0, 10, 0], "components": [
            {"type": "PhysicsBody", "angular_drag": 5}, {"type": "CollisionBox", "size": [4, 0.2, 0.2]},
            {"type": "BallJoint"}]}
    ]})"));
    fw.seconds(1);
    Transform& bar = fw.object("Bar").transform();
    EXPECT_NEAR(glm::length(bar.position() - Vec3(0, 10, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR((bar.rotation() * Vec3(1, 0, 0)).y, 0.0f, 1e-3f);
    fw.object("Bar").get_component<PhysicsBody>()->set_center_of_mass(Vec3(1, 0, 0));
    fw.seconds(8);
    EXPECT_LT((bar.rotation() * Vec3(1, 0, 0)).y, -0.9f);  // the heavy end hangs down
    // The pivot stays at the joint.
    EXPECT_NEAR(glm::length(bar.position() - Vec3(0, 10, 0)), 0.0f, 0.02f);
}

TEST(Joints, EachKindHoldsWhatItShould) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Arm", "position": [0, 10, 0], "components": [{"type": "PhysicsBody", "kinematic": true}]},
        {"name": "Welded", "position": [2, 10, 0], "components": [
            {"type": "PhysicsBody"}, {"type": "CollisionBox", "size": [0.5, 0.5, 0.5]},
            {"type": "WeldJoint", "connected_body": "Arm"}]},
        {"name": "Door", "position": [0, 5, 2], "components": [
            {"type": "PhysicsBody"}, {"type": "CollisionBox", "size": [0.2, 2, 2]},
            {"type": "RevoluteJoint", "anchor": [0, 0, -1], "axis": [0, 1, 0],
             "use_limits": true, "min_angle": -30, "max_angle": 30}]},
        {"name": "Spring", "position": [5, 10, 0], "components": [
            {"type": "PhysicsBody", "mass": 1, "angular_drag": 1},
            {"type": "CollisionSphere", "radius": 0.25},
            {"type": "ElasticJoint", "linear_limit": [0, -1, 0], "angular_limit": [0, 0, 0],
             "spring": 100, "damper": 4}]}
    ]})"));
    step(fw);
    EXPECT_EQ(physics(fw).holding_joint_count(), 3u);
    // Weld: turning the arm a quarter about z carries the welded box round with it.
    Transform& arm = fw.object("Arm").transform();
    for (int i = 0; i < 45; ++i) {
        arm.turn(Vec3(0, 0, 2), Space::world);
        step(fw);
    }
    fw.seconds(1);
    EXPECT_NEAR(fw.object("Welded").transform().position().x, 0.0f, 0.05f);
    EXPECT_NEAR(fw.object("Welded").transform().position().y, 12.0f, 0.05f);
    // Hinge about the vertical edge, limited to 30 degrees: a hard push opens it no further.
    auto* door = fw.object("Door").get_component<PhysicsBody>();
    door->set_use_gravity(false);
    door->set_angular_velocity(Vec3(0, 500, 0));
    fw.seconds(1);
    const Vec3 e = fw.object("Door").transform().euler_angles();
    const float yaw = e.y > 180 ? e.y - 360 : e.y;
    EXPECT_LE(std::abs(yaw), 31.0f);
    EXPECT_GT(std::abs(yaw), 20.0f);
    EXPECT_NEAR(fw.object("Door").transform().point_to_world(Vec3(0, 0, -1)).z, 1.0f, 0.02f);  // the hinge stays
    // Spring free along y only: it sags by m g / k.
    fw.seconds(3);
    const Vec3 s = fw.object("Spring").transform().position();
    EXPECT_NEAR(s.y, 10.0f - 9.81f / 100.0f, 0.01f);
    EXPECT_NEAR(s.x, 5.0f, 0.001f);
}

}  // namespace
}  // namespace crane::test
