// Ray casts: every hit or the nearest, triggers included, a layer mask, a length or
// none; exact distances, points and normals on every kind of collider.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/heightfield_terrain.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

// A column of things above the origin, on different layers, some of them triggers.
const char* column_scene = R"({"objects": [
    {"name": "Floor", "layer": 3, "tag": "ground", "position": [0, 0, 0],
     "components": [{"type": "CollisionBox", "size": [10, 1, 10]}]},
    {"name": "Piece", "layer": 13, "position": [0, 3, 0], "components": [{"type": "CollisionBox", "size": [2, 1, 2]}]},
    {"name": "Target", "layer": 14, "tag": "target", "position": [0, 6, 0],
     "components": [{"type": "CollisionBox", "size": [2, 1, 2], "trigger": true}]},
    {"name": "Ball", "layer": 13, "position": [0, 9, 0], "components": [{"type": "CollisionSphere", "radius": 1}]},
    {"name": "Pole", "layer": 5, "position": [0, 14, 0], "rotation": [0, 0, 90],
     "components": [{"type": "CollisionCapsule", "radius": 0.5, "height": 3, "direction": "y"}]},
    {"name": "Aside", "layer": 13, "position": [5, 3, 0], "components": [{"type": "CollisionBox"}]}
]})";

// Turns hits into names in the order given, so one comparison checks both which objects were hit
// and their order.
std::vector<std::string> names(const std::vector<RayHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.hit_object() ? h.hit_object()->name() : "?");
    return out;
}

// Each test gets a freshly loaded column and one step, so the changes one test makes to layers or
// tags can't reach another.
struct RayFixture : ::testing::Test {
    FixtureWorld fw;
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // scene being there.
        ASSERT_TRUE(fw.load(column_scene));
        step(fw);
    }
    PhysicsWorld& pw() { return physics(fw); }
};

TEST_F(RayFixture, AllHitsComeNearestFirstWithTriggersAndExactDistances) {
    const auto hits = pw().ray_cast_all(Vec3(0, 20, 0), Vec3(0, -1, 0), 100);
    // This has to be fatal: the loop and the fixed indices below rely on exactly five hits.
    ASSERT_EQ(names(hits), (std::vector<std::string>{"Pole", "Ball", "Target", "Piece", "Floor"}));
    // Top faces at 14.5, 10, 6.5, 3.5, 0.5.
    const float tops[] = {14.5f, 10.0f, 6.5f, 3.5f, 0.5f};
    // For the pole, 14 + 0.5 gives a top at 14.5 and so a distance of 5.5 from y 20; the floor's
    // top at 0.5 gives 19.5.
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(names(hits)[i]);
        EXPECT_NEAR(hits[i].distance, 20.0f - tops[i], 1e-4f);
        EXPECT_NEAR(hits[i].point.y, tops[i], 1e-4f);
        EXPECT_NEAR(hits[i].normal.y, 1.0f, 1e-4f);
    }
    EXPECT_EQ(hits[0].hit_object()->layer(), 5);
    EXPECT_EQ(hits[2].hit_object()->tag(), "target");
    EXPECT_TRUE(hits[2].hit_collider()->is_trigger());
    EXPECT_EQ(hits[4].hit_object()->tag(), "ground");
}

TEST_F(RayFixture, TheLayerMaskAndTheLengthLeaveHitsOut) {
    struct Case {
        const char* name;
        LayerMask mask;
        float length;
        std::vector<std::string> expected;
    };
    // From y 20 the distances are 5.5, 10, 13.5, 16.5 and 19.5. A length of 14 therefore still
    // takes in the target but not the piece, and 13.4 stops just short of the target. An empty
    // mask matches nothing, whatever the length.
    const Case cases[] = {
        {"built pieces only", layer_bit(13), 100, {"Ball", "Piece"}},
        {"targets only: triggers count", layer_bit(14), 100, {"Target"}},
        {"pieces and targets", layer_bit(13) | layer_bit(14), 100, {"Ball", "Target", "Piece"}},
        {"nothing", 0, 100, {}},
        {"all, but only 14 long", all_layers, 14, {"Pole", "Ball", "Target"}},
        {"all, 13.4 long: the target's top is at 13.5", all_layers, 13.4f, {"Pole", "Ball"}},
        {"unlimited", all_layers, unlimited_distance, {"Pole", "Ball", "Target", "Piece", "Floor"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(pw().ray_cast_all(Vec3(0, 20, 0), Vec3(0, -1, 0), c.length, c.mask)), c.expected);
    }
}

TEST_F(RayFixture, TheNearestHitHonoursTheMaskAndSkipsWhatHoldsTheOrigin) {
    // The direction is 3 long, yet it must find the same first hit as a unit vector.
    auto first = pw().ray_cast(Vec3(0, 20, 0), Vec3(0, -3, 0));  // any length of direction
    ASSERT_TRUE(first);
    EXPECT_EQ(first->hit_object()->name(), "Pole");
    // The pole and the ball lie nearer, but the mask has to drop them before the nearest hit is
    // picked.
    auto target = pw().ray_cast(Vec3(0, 20, 0), Vec3(0, -1, 0), unlimited_distance, layer_bit(14));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->hit_object()->name(), "Target");
    EXPECT_NEAR(target->distance, 13.5f, 1e-4f);
    // From inside the piece, upward: the piece itself is not hit, what lies above is.
    auto up = pw().ray_cast(Vec3(0, 3, 0), Vec3(0, 1, 0), 100);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->hit_object()->name(), "Target");
    EXPECT_NEAR(up->point.y, 5.5f, 1e-4f);
    EXPECT_NEAR(up->normal.y, -1.0f, 1e-4f);
    // The target's underside is at 5.5, which is 2.5 above the origin, so a length of 2 ends
    // before it.
    EXPECT_FALSE(pw().ray_cast(Vec3(0, 3, 0), Vec3(0, 1, 0), 2.0f));
    // Nothing stands at x 50, so even an unlimited ray has to come back empty.
    EXPECT_FALSE(pw().ray_cast(Vec3(50, 3, 0), Vec3(0, 1, 0), unlimited_distance));
}

TEST_F(RayFixture, ALayerOrTagChangedAtRunTimeIsSeenByTheNextCast) {
    // No step in between: a delivered load moved onto the floor's layer is a floor for
    // the very next cast, and its hit carries the new tag.
    SceneObject& piece = fw.object("Piece");
    // No step may be added after this: the test is about the cast reading the layer as it is now.
    piece.set_layer(3);
    piece.set_tag("ContainerStay");
    const auto floor_hits = pw().ray_cast_all(Vec3(0, 20, 0), Vec3(0, -1, 0), 100, layer_bit(3));
    ASSERT_EQ(names(floor_hits), (std::vector<std::string>{"Piece", "Floor"}));
    EXPECT_EQ(floor_hits[0].hit_object()->tag(), "ContainerStay");
    EXPECT_EQ(floor_hits[0].hit_object()->layer(), 3);
    // The piece must also have left its old layer, or it would be found under both masks.
    EXPECT_EQ(names(pw().ray_cast_all(Vec3(0, 20, 0), Vec3(0, -1, 0), 100, layer_bit(13))),
              (std::vector<std::string>{"Ball"}));
    // And back again.
    piece.set_layer(13);
    EXPECT_EQ(names(pw().ray_cast_all(Vec3(0, 20, 0), Vec3(0, -1, 0), 100, layer_bit(3))),
              (std::vector<std::string>{"Floor"}));
    // Starting at y 5, below the ball, makes the piece the nearest on layer 13. Its tag shows that
    // changing the layer back left the tag alone.
    auto nearest = pw().ray_cast(Vec3(0, 5, 0), Vec3(0, -1, 0), 100, layer_bit(13));
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->hit_object()->tag(), "ContainerStay");
}

TEST_F(RayFixture, SideHitsOnEachShapeAreExact) {
    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 dir;
        float distance;
        Vec3 normal;
    };
    // The sine and cosine of 45 degrees, used for the sphere case where height and depth are
    // equal.
    const float r = 1.0f / std::sqrt(2.0f);
    // The slanted ray runs from (-4, -4) to the piece's edge at (-1, -1), a distance of 4√2 - √2 =
    // 3√2. It reaches two faces at once there, and the x normal is expected. For the sphere off
    // centre, 0.5 above the middle leaves √(1 - 0.25) = √0.75 sideways. The capsule's side is met
    // at 14 - 0.5 = 13.5, which is 3.5 above y 10.
    const Case cases[] = {
        {"box face", Vec3(-10, 3, 0.3f), Vec3(1, 0, 0), 9.0f, Vec3(-1, 0, 0)},
        {"box at a slant", Vec3(-4, 3, -4), glm::normalize(Vec3(1, 0, 1)), std::sqrt(32.0f) - std::sqrt(2.0f),
         Vec3(-1, 0, 0)},
        {"sphere off centre", Vec3(-10, 9.5f, 0), Vec3(1, 0, 0), 10.0f - std::sqrt(0.75f),
         Vec3(-std::sqrt(0.75f), 0.5f, 0)},
        {"sphere at 45 degrees", Vec3(-10, 9 + r, 0), Vec3(1, 0, 0), 10.0f - r, Vec3(-r, r, 0)},
        // The pole lies along x (turned 90 about z): its round side from below...
        {"capsule side", Vec3(0.7f, 10, 0), Vec3(0, 1, 0), 3.5f, Vec3(0, -1, 0)},
        // ...and its end cap, 1.5 from the middle, from the side.
        {"capsule cap", Vec3(10, 14, 0), Vec3(-1, 0, 0), 8.5f, Vec3(1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = pw().ray_cast(c.origin, c.dir, 30, all_layers);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        // The hit point is checked against the expected distance, not the reported one, so an
        // error in either shows by itself.
        EXPECT_NEAR(glm::length(hit->point - (c.origin + c.dir * c.distance)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f);
    }
}

TEST(RayCasts, SeeBodiesWhereTheLastStepLeftThem) {
    FixtureWorld fw;
    // The crate has no collider on its own object, only on its child 2 to the side. Its centre of
    // mass is set to the same place, so it lands flat on that box instead of tipping over.
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Ground", "components": [{"type": "CollisionBox", "size": [20, 1, 20]}]},
        {"name": "Crate", "position": [0, 5, 0], "components": [{"type": "PhysicsBody", "center_of_mass": [2, 0, 0]}],
         "children": [{"name": "Side", "position": [2, 0, 0], "components": [{"type": "CollisionBox"}]}]}
    ]})"));
    fw.seconds(3);
    auto hit = physics(fw).ray_cast(Vec3(2, 10, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->hit_object()->name(), "Side");
    // The ground's top is at 0.5 and the box is 1 high, so its top comes to rest at 1.5.
    EXPECT_NEAR(hit->point.y, 1.5f, 0.03f);
    // A static collider moved by hand is seen after the next step, or at once after a sync.
    fw.object("Ground").transform().set_position(Vec3(100, 0, 0));
    // Moving the transform alone doesn't move the collider: with no step yet, the ray still hits
    // the ground at its old place. Adding a step here would defeat the check.
    EXPECT_TRUE(physics(fw).ray_cast(Vec3(-5, 10, 0), Vec3(0, -1, 0)));
    physics(fw).sync_transforms();
    EXPECT_FALSE(physics(fw).ray_cast(Vec3(-5, 10, 0), Vec3(0, -1, 0)));
}

}  // namespace
}  // namespace crane::test
