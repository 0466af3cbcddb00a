// Physics components from scene files and from code, and changing them at run time.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/ball_joint.h"
#include "engine/core/camera.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/collision_capsule.h"
#include "engine/physics/collision_sphere.h"
#include "engine/physics/elastic_joint.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_build.h"
#include "engine/physics/revolute_joint.h"
#include "engine/physics/weld_joint.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
// Physics components come into being here in three ways: from scene JSON, from definition structs
// through the add functions, and as copies of a living object. The tests then change them between
// steps and judge the result by where the objects end up and by how many bodies, colliders and
// joints the simulation counts. Bad input takes two routes: a scene value is logged and repaired
// so that the scene still loads, while a definition in code is refused with an error and adds
// nothing.
inline namespace CRANE_UNIT_ID {

// Reads each definition back from the loaded component, so a field that the loader drops or mixes
// up with another shows as a wrong value.
TEST(PhysicsScenes, EveryClassAndFieldLoadsFromASceneFile) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(fixture_scene("every_component.json")));
    EXPECT_FALSE(fw.log().contains(LogLevel::error, ""));
    SceneObject& o = fw.object("Body");
    const BodyDef b = o.get_component<PhysicsBody>()->def();
    EXPECT_EQ(b.mass, 3);
    EXPECT_FALSE(b.kinematic);
    EXPECT_FALSE(b.use_gravity);
    EXPECT_EQ(b.center_of_mass, Vec3(0, 0.5f, 0));
    // The velocities are compared with a tolerance, unlike the plain settings around them, which
    // must come back exactly.
    EXPECT_NEAR(b.velocity.x, 1, 1e-5f);
    EXPECT_NEAR(b.angular_velocity.y, 90, 1e-3f);
    // The flags stand in the order x, y, z; the two patterns are opposites, so mixing up position
    // and rotation would show.
    EXPECT_EQ(b.freeze_position, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(b.freeze_rotation, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(b.drag, 0.5f);
    EXPECT_EQ(b.angular_drag, 0.2f);
    const BoxDef box = o.get_component<CollisionBox>()->def();
    EXPECT_EQ(box.size, Vec3(1, 2, 3));
    EXPECT_EQ(box.center, Vec3(0, 1, 0));
    EXPECT_EQ(box.friction, 0.3f);
    EXPECT_EQ(box.bounciness, 0.4f);
    EXPECT_FALSE(box.trigger);
    EXPECT_EQ(o.get_component<CollisionSphere>()->radius(), 0.7f);
    EXPECT_TRUE(o.get_component<CollisionSphere>()->is_trigger());
    EXPECT_EQ(o.get_component<CollisionCapsule>()->direction(), Axis::z);
    EXPECT_EQ(o.get_component<CollisionCapsule>()->height(), 1.5f);
    const ElasticDef e = o.get_component<ElasticJoint>()->def();
    // The scene names the connected body by its object, and by now the name must have become a
    // reference to that object's body.
    EXPECT_EQ(e.connected_body.get(), fw.object("Other").get_component<PhysicsBody>());
    // In these limits 0 holds an axis and a negative value frees it, as for the spring in the
    // joint tests, so 0 and -1 must stay distinct.
    EXPECT_EQ(e.linear_limit, Vec3(0.5f, 0, -1));
    EXPECT_EQ(e.angular_limit, Vec3(10, 0, -1));
    EXPECT_EQ(e.spring, 50);
    EXPECT_EQ(e.damper, 2);
    EXPECT_EQ(fw.object("Other").get_component<BallJoint>()->anchor(), Vec3(1, 1, 1));
    const RevoluteDef r = fw.object("Other").get_component<RevoluteJoint>()->def();
    EXPECT_EQ(r.axis, Vec3(0, 0, 1));
    EXPECT_TRUE(r.use_limits);
    EXPECT_EQ(r.min_angle, -10);
    EXPECT_EQ(r.max_angle, 20);
    const TerrainDef t = fw.object("Ground").get_component<HeightfieldTerrain>()->def();
    EXPECT_EQ(t.size, Vec3(64, 8, 64));
    EXPECT_EQ(t.heightmap_resolution, 65);
    EXPECT_EQ(t.alphamap_resolution, 32);
    EXPECT_EQ(t.alpha_layers, 2);
    EXPECT_EQ(t.base_height, 0.25f);
    auto* cam = fw.object("Eye").get_component<Camera>();
    EXPECT_EQ(cam->field_of_view(), 45);
    EXPECT_EQ(cam->near_plane(), 0.5f);
    EXPECT_EQ(cam->far_plane(), 300);
    EXPECT_TRUE(cam->is_main());
    step(fw, 3);
    // Box, sphere and capsule on one object and the terrain on another: each collider counts on
    // its own, triggers and terrain included.
    EXPECT_EQ(physics(fw).collider_count(), 4u);
    EXPECT_EQ(physics(fw).body_count(), 2u);
    // The three joints on the kinematic "Other" tie it to the world; the elastic one
    // ties the two bodies.
    EXPECT_EQ(physics(fw).holding_joint_count(), 4u);
    // Frozen along y, no gravity anyway: it keeps its height and drifts along x.
    EXPECT_FLOAT_EQ(o.transform().position().y, 20.0f);
}

// A bad value must not stop the scene from loading: it is logged with the component and field,
// then replaced by one that can run.
TEST(PhysicsScenes, BadValuesAreReportedWithThePlaceAndRepaired) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Messages are matched by a part of their text; the first case also checks that the object's
    // name leads the message.
    const Case cases[] = {
        {R"({"type": "CollisionBox", "size": [1, -2, 1]})", "Object \"Thing\": CollisionBox: size must be positive"},
        {R"({"type": "CollisionSphere", "radius": 0})", "CollisionSphere: radius must be positive"},
        {R"({"type": "CollisionCapsule", "height": -1})", "CollisionCapsule: height must be 0 or more"},
        {R"({"type": "CollisionBox", "bounciness": 2})", "CollisionBox: bounciness must lie in 0..1"},
        {R"({"type": "PhysicsBody", "mass": 0})", "PhysicsBody: mass must be positive"},
        {R"({"type": "PhysicsBody", "drag": -1})", "PhysicsBody: drag must be 0 or more"},
        {R"({"type": "RevoluteJoint", "axis": [0, 0, 0]})", "RevoluteJoint: axis must be a non-zero vector"},
        {R"({"type": "Camera", "near": 0})", "Camera: need 0 < near < far"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // A new world for each case keeps the log to that case's own messages.
        FixtureWorld fw;
        ASSERT_TRUE(fw.load(std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}"));
        EXPECT_TRUE(fw.log().contains(LogLevel::error, c.message));
        step(fw, 3);  // and the repaired component runs
    }
    // Field names and types are the scene loader's to check.
    FixtureWorld fw;
    // The value is fine here; only the key is misspelt, sise instead of size.
    EXPECT_NE(fw.load_error(R"({"objects": [{"name": "T", "components": [{"type": "CollisionBox", "sise": [1, 1, 1]}]}]})"),
              "");
}

// The add functions return a result that is either the component or the reason for refusing it, so
// callers must test it before using the component.
TEST(PhysicsBuild, DefinitionsBuildComponentsOrSayWhyNot) {
    FixtureWorld fw;
    SceneObject& crate = fw.make("Crate");
    BoxDef box;
    box.size = Vec3(2, 1, 2);
    box.trigger = true;
    auto made = add_box(crate, box);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), Vec3(2, 1, 2));
    EXPECT_TRUE(made->is_trigger());
    // The box is in the simulation at once, before any step has run.
    EXPECT_TRUE(made->in_simulation());
    // A single zero axis is enough to be refused, even with the other two valid.
    box.size.y = 0;
    auto refused = add_box(crate, box);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error, "Object \"Crate\": CollisionBox: size must be positive on every axis");
    // Still the one box made earlier: a refused definition leaves no half-made component behind.
    EXPECT_EQ(crate.get_components<CollisionBox>().size(), 1u);
    BodyDef body;
    body.mass = -1;
    EXPECT_EQ(add_body(crate, body).error, "Object \"Crate\": PhysicsBody: mass must be positive");
    TerrainDef terrain;
    terrain.heightmap_resolution = 17;
    terrain.size = Vec3(16, 4, 16);
    SceneObject& ground = fw.make("Ground");
    auto t = add_terrain(ground, terrain);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->heightmap_resolution(), 17);
    // Reading the full 17 by 17 grid from its corner gives 17 * 17 = 289 heights.
    EXPECT_EQ(t->read_heights(0, 0, 17, 17).values.size(), 289u);
    RevoluteDef hinge;
    hinge.use_limits = true;
    // The minimum lies above the maximum, so no angle fits between them.
    hinge.min_angle = 10;
    hinge.max_angle = -10;
    EXPECT_FALSE(add_revolute_joint(crate, hinge));
}

// A crate resting on the ground, for switching things at run time.
struct Resting : ::testing::Test {
    FixtureWorld fw;
    // The ground's top is at 0.5 and the crate's half height is 0.5, so it starts at its resting
    // height of 1; the second lets it settle before a test changes anything.
    void SetUp() override {
        ASSERT_TRUE(fw.load(R"({"objects": [
            {"name": "Ground", "components": [{"type": "CollisionBox", "size": [20, 1, 20]}]},
            {"name": "Crate", "position": [0, 1, 0], "components": [{"type": "PhysicsBody"}, {"type": "CollisionBox"}]}
        ]})"));
        fw.seconds(1);
    }
    float y() { return fw.object("Crate").transform().position().y; }
    // Both accessors look the component up anew and dereference it unchecked, so the crate must
    // still have it when they are called.
    PhysicsBody& body() { return *fw.object("Crate").get_component<PhysicsBody>(); }
    CollisionBox& box() { return *fw.object("Crate").get_component<CollisionBox>(); }
};

TEST_F(Resting, ATriggerOrSwitchedOffColliderFallsThroughTheGround) {
    EXPECT_NEAR(y(), 1.0f, 0.02f);
    // A trigger reports contacts but holds nothing up: in one second of free fall the crate drops
    // up to 4.9 units, well past -1.
    box().set_trigger(true);
    fw.seconds(1);
    EXPECT_LT(y(), -1.0f);
    box().set_trigger(false);
    // The crate is still falling fast at this point; without the reset it would take that speed
    // into the next drop.
    body().set_velocity(Vec3(0, 0, 0));
    // Half a unit above its resting height, so it lands from above instead of starting inside the
    // ground.
    fw.object("Crate").transform().set_position(Vec3(0, 1.5f, 0));
    fw.seconds(1);
    EXPECT_NEAR(y(), 1.0f, 0.02f);
    // The crate has come to rest again, so losing its collider must also set a resting body
    // moving.
    box().set_enabled(false);
    fw.seconds(1);
    EXPECT_LT(y(), -1.0f);
}

TEST_F(Resting, KinematicGravityAndFreezingSwitchAtRunTime) {
    fw.object("Crate").transform().set_position(Vec3(0, 5, 0));
    body().set_kinematic(true);
    // The count follows the switch at once, without a step in between.
    EXPECT_EQ(physics(fw).dynamic_body_count(), 0u);
    fw.seconds(1);
    // A kinematic body is placed by its transform alone, so the height must stay as set, not just
    // close to it.
    EXPECT_FLOAT_EQ(y(), 5.0f);
    body().set_kinematic(false);
    // Gravity goes off before the next step; otherwise the body, now dynamic again, would start to
    // fall.
    body().set_use_gravity(false);
    EXPECT_EQ(physics(fw).dynamic_body_count(), 1u);
    fw.seconds(1);
    EXPECT_NEAR(y(), 5.0f, 1e-4f);
    body().set_use_gravity(true);
    // Gravity is back on, so from here only the frozen axis holds the crate up.
    body().set_freeze_position({false, true, false});
    // The sideways push shows that freezing y leaves x free.
    body().add_impulse(Vec3(1, 0, 0));
    fw.seconds(1);
    EXPECT_NEAR(y(), 5.0f, 1e-4f);
    EXPECT_GT(fw.object("Crate").transform().position().x, 0.5f);
    body().set_freeze_position({false, false, false});
    // Falling 4 units takes about 0.9 seconds, which leaves time to settle. The ground reaches 10
    // units to each side, so the drifting crate has room to land.
    fw.seconds(2);
    EXPECT_NEAR(y(), 1.0f, 0.02f);
}

TEST_F(Resting, CopiesOfAPhysicsObjectJoinTheSimulationAndAnUnloadClearsIt) {
    // Quat takes w first, so this is no rotation. Three units aside, the copy comes down on free
    // ground next to the original.
    SceneObject& copy = fw.world().instantiate(fw.object("Crate"), Vec3(3, 4, 0), Quat(1, 0, 0, 0));
    fw.seconds(2);
    EXPECT_NEAR(copy.transform().position().y, 1.0f, 0.02f);
    EXPECT_EQ(physics(fw).body_count(), 2u);
    // A scaled copy has a bigger box.
    SceneObject& big = fw.world().instantiate(fw.object("Crate"));
    // No step runs between making the copy and these two changes, so the simulation first steps it
    // with its new place and size.
    big.transform().set_position(Vec3(-5, 4, 0));
    big.transform().set_local_scale(Vec3(2, 2, 2));
    fw.seconds(2);
    // Doubled in scale, the box has a half height of 1: 0.5 + 1 = 1.5.
    EXPECT_NEAR(big.transform().position().y, 1.5f, 0.02f);
    // Loading another scene takes the old objects away, and their bodies and colliders must leave
    // the simulation with them.
    ASSERT_TRUE(fw.load(R"({"objects": []})", "empty"));
    EXPECT_EQ(physics(fw).collider_count(), 0u);
    EXPECT_EQ(physics(fw).body_count(), 0u);
    // Steps after the unload would run into anything the simulation still held of the old scene.
    step(fw, 3);
}

}  // namespace
}  // namespace crane::test
