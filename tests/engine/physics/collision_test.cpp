// Collision enter: the relative velocity as the two met, the contact points, once per
// meeting; and the layer matrix that keeps layers apart.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics_body.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
// Each test loads a small scene into its own FixtureWorld, steps it, and reads what the
// ContactRecorder components gathered: full collisions in one list, one line per event in another.
// Most share one scene, a wall at the origin and a cart coming from the left, and differ in the
// body JSON put into it. Where the moment of meeting matters, the loop stops at the first recorded
// collision, so the checks see that very step. The layer tests give the world its profile before
// the scene is loaded.
inline namespace CRANE_UNIT_ID {


// A wall at the origin and a cart 3 units to its left with nothing to slow it.
std::string wall_scene(const std::string& cart_body, const std::string& wall_body = "") {
    // The two body strings follow different comma rules: wall_body lands in front of another
    // component and must bring its own trailing comma, or be empty, while cart_body is followed by
    // a comma here and must not be empty. The wall's near face is at x = -0.5 and the cart's unit
    // box starts with its front at -2.5, so the cart travels 2 units before they meet.
    return R"({"objects": [
        {"name": "Wall", "layer": 2, "components": [)" + wall_body + R"({"type": "CollisionBox", "size": [1, 2, 2]},
                                        {"type": "ContactRecorder"}]},
        {"name": "Cart", "layer": 1, "position": [-3, 0, 0], "components": [)" + cart_body + R"(,
            {"type": "CollisionBox"}, {"type": "ContactRecorder"}]}
    ]})";
}

// Without gravity and drag the cart arrives at exactly the speed it was given, so the tests can
// compare the reported speed with the input.
std::string coasting(float speed) {
    return R"({"type": "PhysicsBody", "use_gravity": false, "drag": 0, "angular_drag": 0, "velocity": [)" +
           std::to_string(speed) + ", 0, 0]}";
}

// The cart must report the speed from before the contact stopped it; a value read after the
// response would be near zero.
TEST(Collisions, RelativeSpeedIsTheSpeedTheyMetAtForSpeedsAroundOne) {
    struct Case {
        float speed;
        bool above_one;  // what an obstacle's "more than 1" test decides
    };
    // The values close in on 1 from both sides, and 1.0 itself must not count as above, so an
    // error of a hundredth or a result rounded upwards shows.
    const Case cases[] = {{0.5f, false}, {0.99f, false}, {1.0f, false}, {1.01f, true}, {1.5f, true}, {4.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        FixtureWorld fw;
        ASSERT_TRUE(fw.load(wall_scene(coasting(c.speed))));
        // The slowest cart needs 2 / 0.5 = 4 seconds, which is 200 steps of 0.02, so 400 is only a
        // bound that keeps a missed contact from looping for good.
        for (int i = 0; i < 400 && recorder(fw, "Cart").collisions.empty(); ++i) step(fw);
        ASSERT_EQ(recorder(fw, "Cart").collisions.size(), 1u);
        const Collision& cart = recorder(fw, "Cart").collisions.front();
        EXPECT_NEAR(cart.relative_speed, c.speed, 1e-5f);
        EXPECT_EQ(cart.relative_speed > 1.0f, c.above_one);
        // Relative velocity is the listener's own velocity minus the other's: plus speed for the
        // cart, minus speed for the resting wall below.
        EXPECT_NEAR(cart.relative_velocity.x, c.speed, 1e-5f);
        // The wall has no body of its own, yet it is told of the meeting too.
        ASSERT_EQ(recorder(fw, "Wall").collisions.size(), 1u);
        const Collision& wall = recorder(fw, "Wall").collisions.front();
        EXPECT_NEAR(wall.relative_velocity.x, -c.speed, 1e-5f);
        EXPECT_EQ(wall.relative_speed > 1.0f, c.above_one);
        EXPECT_EQ(wall.other_object(), &fw.object("Cart"));
        EXPECT_EQ(wall.other_object()->layer(), 1);
    }
}

// A kinematic cart has no velocity set by anyone; its speed has to come from how far its transform
// moved in a step.
TEST(Collisions, AKinematicBodyMeetsWithTheSpeedItsTransformMoved) {
    const float speeds[] = {0.99f, 1.01f};
    for (float speed : speeds) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        FixtureWorld fw;
        // The wall gets a body here, without gravity so that it stays at rest at the origin until
        // the cart arrives. Note the comma at the end of its JSON.
        ASSERT_TRUE(fw.load(wall_scene(R"({"type": "PhysicsBody", "kinematic": true})",
                                       R"({"type": "PhysicsBody", "use_gravity": false},)")));
        for (int i = 0; i < 400 && recorder(fw, "Wall").collisions.empty(); ++i) {
            // One move for each step of 0.02 seconds: at 0.99 that is 0.0198 units, which makes
            // 0.99 units per second.
            fw.object("Cart").transform().move(Vec3(speed * 0.02f, 0, 0), Space::world);
            step(fw);
        }
        ASSERT_EQ(recorder(fw, "Wall").collisions.size(), 1u);
        // Looser than for the coasting cart, but still ten times finer than the 0.01 that
        // separates both speeds from 1.
        EXPECT_NEAR(recorder(fw, "Wall").collisions.front().relative_speed, speed, 1e-3f);
        EXPECT_EQ(recorder(fw, "Wall").collisions.front().relative_speed > 1.0f, speed > 1.0f);
    }
}

TEST(Collisions, ContactPointsLieOnTheOtherSideAndPointBackAtTheListener) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(wall_scene(coasting(2.0f))));
    for (int i = 0; i < 200 && recorder(fw, "Cart").collisions.empty(); ++i) step(fw);
    ASSERT_EQ(recorder(fw, "Cart").collisions.size(), 1u);
    const Collision& cart = recorder(fw, "Cart").collisions.front();
    ASSERT_FALSE(cart.contacts.empty());
    for (const auto& p : cart.contacts) {
        EXPECT_NEAR(p.point.x, -0.5f, 0.01f);  // the wall's face
        EXPECT_NEAR(p.normal.x, -1.0f, 1e-3f);  // from the wall towards the cart
        // The wall reaches from -1 to 1 in y but the cart only from -0.5 to 0.5, so contact points
        // can lie only where the two faces overlap.
        EXPECT_LE(p.point.y, 0.5f + 1e-3f);
        EXPECT_GE(p.point.y, -0.5f - 1e-3f);
    }
    const Collision& wall = recorder(fw, "Wall").collisions.front();
    // Both sides describe the same contact, so they hold equally many points, with the normals
    // reversed.
    ASSERT_EQ(wall.contacts.size(), cart.contacts.size());
    EXPECT_NEAR(wall.contacts.front().normal.x, 1.0f, 1e-3f);
    // The cart's face: it may be a step's travel (0.04) into the wall when first seen.
    EXPECT_NEAR(wall.contacts.front().point.x, -0.5f, 0.045f);
}

TEST(Collisions, ABodyRestingOnTheGroundMeetsItOnce) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Ground", "tag": "ground", "components": [{"type": "CollisionBox", "size": [20, 1, 20]}]},
        {"name": "Crate", "position": [0, 3, 0], "components": [{"type": "PhysicsBody"}, {"type": "CollisionBox"},
                                                                {"type": "ContactRecorder"}]}
    ]})"));
    // The fall takes about 0.64 seconds; the rest of the time the crate lies on the ground, where
    // repeated enters or an exit would add lines.
    fw.seconds(4);
    ASSERT_EQ(recorder(fw, "Crate").lines.size(), 1u);
    const Collision& c = recorder(fw, "Crate").collisions.front();
    EXPECT_EQ(c.other_object()->tag(), "ground");
    // Fell 2 units (less half a step of Bullet's lookahead): about sqrt(2 g h).
    EXPECT_NEAR(c.relative_velocity.y, -std::sqrt(2 * 9.81f * 2.0f), 0.25f);
    // The ground is 1 thick and centred at 0, so its top is at y = 0.5.
    EXPECT_NEAR(c.contacts.front().point.y, 0.5f, 0.02f);
    EXPECT_NEAR(c.contacts.front().normal.y, 1.0f, 1e-3f);
}

TEST(Collisions, TheProfilesMatrixKeepsLayersApartAndCodeCanChangeIt) {
    FixtureWorld fw;
    // The matrix lists the pairs that do not collide; pairs it leaves out, such as Cargo with
    // itself, still do.
    fw.set_profile_json(R"({"layers": {"0": "Default", "1": "Cargo", "2": "Walls"},
                            "collision_matrix": [["Cargo", "Walls"]]})");
    ASSERT_TRUE(fw.load(wall_scene(coasting(3.0f))));
    // 100 steps are 2 seconds, so at speed 3 the cart goes from x = -3 to about 3.
    step(fw, 100);
    EXPECT_TRUE(recorder(fw, "Cart").lines.empty());
    EXPECT_GT(fw.object("Cart").transform().position().x, 2.0f);  // went through
    EXPECT_FALSE(physics(fw).layers_collide(1, 2));
    EXPECT_TRUE(physics(fw).layers_collide(1, 1));

    // Back the other way, with the pair allowed again.
    physics(fw).set_layers_collide(1, 2, true);
    // Unhindered, the cart would be back near x = -3 after the same 2 seconds; the wall's right
    // face at 0.5 plus half the cart stops it near 1.
    fw.object("Cart").get_component<PhysicsBody>()->set_velocity(Vec3(-3, 0, 0));
    step(fw, 100);
    EXPECT_EQ(recorder(fw, "Cart").kinds_and_names(), std::vector<std::string>{"collision_enter Wall"});
    EXPECT_GT(fw.object("Cart").transform().position().x, 0.9f);  // stopped by the wall
}

TEST(Collisions, AProfileNamingUnknownLayersIsReportedAndTheRestApplies) {
    FixtureWorld fw;
    // One good entry stands among three bad ones: a misspelt layer name, an entry that is not a
    // pair, and a layer number out of range.
    fw.set_profile_json(R"({"layers": {"0": "Default", "1": "Cargo", "2": "Walls"},
                            "collision_matrix": [["Cargo", "Wals"], ["Cargo", "Walls"], [3], ["Cargo", 40]]})");
    ASSERT_TRUE(fw.load(wall_scene(coasting(3.0f))));
    step(fw);
    // The index in each message is the entry's place in the profile's list, with good entries
    // counted as well.
    EXPECT_TRUE(fw.log().contains(LogLevel::error, "collision_matrix[0]: no layer named \"Wals\""));
    EXPECT_TRUE(fw.log().contains(LogLevel::error, "collision_matrix[2]: expected [layer, layer]"));
    EXPECT_TRUE(fw.log().contains(LogLevel::error, "collision_matrix[3]: layer 40 is outside 0..31"));
    // The good entry follows a bad one, so reading must go on after an error.
    EXPECT_FALSE(physics(fw).layers_collide(1, 2));
}

}  // namespace
}  // namespace crane::test
