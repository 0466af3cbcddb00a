// Terrain windows: what is written reads back, windows past the edge are clipped, the
// collider follows a write before the next step.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/core/world_limit.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/collision_sphere.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/physics_body.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

// Loads the small terrain afresh for each test, since the tests write into it. The terrain pointer
// is only borrowed from the world in fw and is valid as long as its object lives.
struct TerrainFixture : ::testing::Test {
    FixtureWorld fw;
    HeightfieldTerrain* terrain = nullptr;
    void SetUp() override {
        ASSERT_TRUE(fw.load(fixture_scene("small_terrain.json")));
        terrain = fw.object("Terrain").get_component<HeightfieldTerrain>();
        ASSERT_NE(terrain, nullptr);
        // One step runs before each test, so later writes hit a collider that is already in the
        // world.
        step(fw);
    }
    // Returned by value, so a result taken before a write serves as the snapshot to compare with
    // afterwards.
    HeightWindow whole() { return terrain->read_heights(0, 0, 33, 33); }
};

// Every sample gets a different value, so swapped axes or a shifted window would show. For 4 x 4
// the values run from 0.5 to 0.65, inside 0..1, and so are not altered by clamping.
HeightWindow pattern(int w, int l) {
    HeightWindow win(w, l);
    for (int z = 0; z < l; ++z)
        for (int x = 0; x < w; ++x) win.at(z, x) = 0.5f + 0.01f * static_cast<float>(z * w + x);
    return win;
}

TEST_F(TerrainFixture, AHeightWindowReadsBackAndTouchesNothingElse) {
    EXPECT_EQ(terrain->heightmap_resolution(), 33);
    const HeightWindow before = whole();
    // Width and length differ on purpose: a mix-up of x and z would go unnoticed with a square
    // window.
    const HeightWindow win = pattern(4, 3);  // 4 wide (x), 3 long (z)
    terrain->write_heights(5, 7, win);
    const HeightWindow back = terrain->read_heights(5, 7, 4, 3);
    ASSERT_EQ(back.width, 4);
    ASSERT_EQ(back.length, 3);
    // Exact equality holds because heights within 0..1 come back as the same floats.
    EXPECT_EQ(back.values, win.values);
    // [z, x]: the sample at x 6, z 9 is row 2, column 1 of the window.
    EXPECT_FLOAT_EQ(terrain->height_sample(6, 9), win.at(2, 1));
    const HeightWindow after = whole();
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) {
            // The window covers x 5 to 8 and z 7 to 9; every other sample has to be exactly as
            // before.
            const bool inside = x >= 5 && x < 9 && z >= 7 && z < 10;
            if (!inside) {
                EXPECT_EQ(after.at(z, x), before.at(z, x)) << "x " << x << " z " << z;
            }
        }
    // A window that fits must not log the clipping warning.
    EXPECT_FALSE(fw.log().contains("clipped"));
    // Heights are normalised: out-of-range values are held to 0..1.
    HeightWindow wild(2, 1);
    wild.at(0, 0) = 1.7f;
    wild.at(0, 1) = -0.2f;
    terrain->write_heights(0, 0, wild);
    EXPECT_EQ(terrain->read_heights(0, 0, 2, 1).values, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(TerrainFixture, WindowsPastTheEdgeAreClippedWithALogLine) {
    struct Case {
        const char* name;
        int x0, z0;
        int inside_x0, inside_z0, inside_x1, inside_z1;  // the part on the map, end exclusive
    };
    // A 4 x 4 window at (31, 30) keeps only x 31 to 32 and z 30 to 32; one at (-2, -1) keeps x 0
    // to 1 and z 0 to 2. In the last row, adding the window's size to x0 would overflow an int.
    // The smallest int is written as a subtraction because 2147483648 doesn't fit one.
    const Case cases[] = {
        {"past the far corner", 31, 30, 31, 30, 33, 33},
        {"before the near corner", -2, -1, 0, 0, 2, 3},
        {"wholly off the map", 1000000000, 5, 0, 0, 0, 0},
        {"as far off as an int goes", 2147483647, -2147483647 - 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or the first case's warning would satisfy the check for the rest.
        fw.log().clear();
        const HeightWindow before = whole();
        terrain->write_heights(c.x0, c.z0, pattern(4, 4));
        EXPECT_TRUE(fw.log().contains(LogLevel::warning, "reaches past the 33 x 33 map; clipped"));
        const HeightWindow after = whole();
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x) {
                const bool inside = x >= c.inside_x0 && x < c.inside_x1 && z >= c.inside_z0 && z < c.inside_z1;
                // The offsets are subtracted only for samples inside the window. Taken outside the
                // condition, z - c.z0 would overflow in the row with the smallest int.
                const float expected =
                    inside ? pattern(4, 4).at(z - c.z0, x - c.x0) : before.at(z, x);
                EXPECT_EQ(after.at(z, x), expected) << "x " << x << " z " << z;
            }
        // Reading the same window gives its whole size, the edge standing in outside.
        const HeightWindow read = terrain->read_heights(c.x0, c.z0, 4, 4);
        EXPECT_EQ(read.width, 4);
        EXPECT_EQ(read.length, 4);
        EXPECT_EQ(read.values.size(), 16u);
    }
    // Index (3, 3) would be sample (34, 34), beyond the last one, so it takes the value of the
    // corner (32, 32).
    const HeightWindow corner = terrain->read_heights(31, 31, 4, 4);
    EXPECT_EQ(corner.at(3, 3), terrain->height_sample(32, 32));
}

TEST_F(TerrainFixture, BadWindowsAreRefusedWithAReason) {
    fw.log().clear();
    HeightWindow broken(3, 3);
    // The window still claims 3 x 3, so 9 values are due but only 4 are held. It has to be refused
    // as a whole, not written in part.
    broken.values.resize(4);
    terrain->write_heights(0, 0, broken);
    EXPECT_TRUE(fw.log().contains(LogLevel::error, "holds 4 values; not written"));
    // A width of zero gives an empty result and a warning, not an error.
    EXPECT_EQ(terrain->read_heights(0, 0, 0, 5).values.size(), 0u);
    EXPECT_TRUE(fw.log().contains(LogLevel::warning, "empty height window"));
    // This window has two layers and the map has three. A wrong layer count is refused, unlike a
    // wrong position, which is clipped.
    terrain->write_weights(0, 0, WeightWindow(2, 2, 2));
    EXPECT_TRUE(fw.log().contains(LogLevel::error, "does not fit a map of 3 layers"));
}

TEST_F(TerrainFixture, AWeightWindowReadsBackLayerByLayerAndClips) {
    EXPECT_EQ(terrain->alphamap_resolution(), 16);
    EXPECT_EQ(terrain->alpha_layers(), 3);
    const WeightWindow start = terrain->read_weights(0, 0, 16, 16);
    EXPECT_EQ(start.at(4, 9, 0), 1.0f);  // everything starts on layer 0
    EXPECT_EQ(start.at(4, 9, 2), 0.0f);
    // The arguments are width, length and layers, while at() takes z, x and layer.
    WeightWindow paint(3, 2, 3);
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 3; ++x) {
            paint.at(z, x, 0) = 0;
            // Weights at a sample need not add up to 1: at x 2, z 1 they are 0, 2/3 and 1. The
            // comparison below expects them back unchanged, so a write must not normalise them.
            paint.at(z, x, 1) = static_cast<float>(x) / 3;
            paint.at(z, x, 2) = static_cast<float>(z);
        }
    terrain->write_weights(4, 10, paint);
    EXPECT_EQ(terrain->read_weights(4, 10, 3, 2).values, paint.values);
    EXPECT_EQ(terrain->read_weights(3, 10, 1, 1).at(0, 0, 0), 1.0f);  // next to it: untouched
    fw.log().clear();
    // Of the 3 x 2 window only x 14 to 15 in row 15 lies on the map, which is why 2 x 1 is read
    // back below.
    terrain->write_weights(14, 15, paint);
    EXPECT_TRUE(fw.log().contains(LogLevel::warning, "weight window (14, 15) of 3 x 2 reaches past the 16 x 16 map"));
    const WeightWindow edge = terrain->read_weights(14, 15, 2, 1);
    // The sample at x 15 must hold the window's column 1, which is 1/3 on layer 1: clipping may
    // not shift the columns.
    EXPECT_EQ(edge.at(0, 1, 1), paint.at(0, 1, 1));
}

TEST_F(TerrainFixture, ABallComesToRestOnARaisedPatch) {
    // A 5 x 5 patch raised to 0.6 (6 units) around sample (16, 16), which is at 16, 16.
    HeightWindow patch(5, 5, 0.6f);
    // Samples 14 to 18 both ways put (16, 16) in the middle, with two samples of flat ground on
    // each side of the ball.
    terrain->write_heights(14, 14, patch);
    SceneObject& ball = fw.make("Ball");
    ball.transform().set_position(Vec3(16, 9, 16));
    ball.add_component<PhysicsBody>();
    ball.add_component<CollisionSphere>();
    fw.seconds(3);
    EXPECT_NEAR(ball.transform().position().x, 16.0f, 0.05f);
    // The raised ground at 6 plus the ball's radius of 0.5 gives 6.5.
    EXPECT_NEAR(ball.transform().position().y, 6.5f, 0.03f);
    // Either state counts as rest, since the body may not have fallen asleep yet.
    EXPECT_TRUE(ball.get_component<PhysicsBody>()->is_sleeping() ||
                glm::length(ball.get_component<PhysicsBody>()->velocity()) < 0.01f);
    // Dug out from under it, it falls to the new ground.
    terrain->write_heights(14, 14, HeightWindow(5, 5, 0.3f));
    fw.seconds(3);
    EXPECT_NEAR(ball.transform().position().y, 3.5f, 0.03f);
}

TEST_F(TerrainFixture, RaysSeeAWriteAtOnce) {
    auto hit = physics(fw).ray_cast(Vec3(10, 50, 10), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->hit_object()->tag(), "terrain");
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    // Samples 9 to 11 surround the point (10, 10), so the ray lands on a flat part at 0.75 of 10
    // units. There is no step before the next cast: the collider itself must already have changed.
    terrain->write_heights(9, 9, HeightWindow(3, 3, 0.75f));
    hit = physics(fw).ray_cast(Vec3(10, 50, 10), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 7.5f, 1e-4f);
    // The height lookup and the ray have to agree; the y passed in is 0 and not the answer.
    EXPECT_NEAR(terrain->surface_height(Vec3(10, 0, 10)), 7.5f, 1e-4f);
}

// One box flung far past the world: unlimited rays over the terrain still end at the
// world's edge, and one from the world's far side still crosses all of it.
TEST_F(TerrainFixture, UnlimitedRaysEndAtTheWorldsEdgeWhateverLiesFarOff) {
    SceneObject& far = fw.world().create_object("Far");
    far.add_component<CollisionBox>();
    // Squaring 1e25 already overflows a float, so ray lengths or bounds worked out from this box
    // would become infinite.
    far.transform().set_position(Vec3(1e25f, 0, 0));
    SceneObject& edge = fw.world().create_object("Edge");
    edge.add_component<CollisionBox>();
    // Inside the limit but close to it, so the last case needs a ray about 1.8 times world_limit
    // long.
    edge.transform().set_position(Vec3(0.9f * world_limit, 5, 5));
    step(fw);
    struct Case {
        const char* what;
        Vec3 from, dir;
        const char* first;
    };
    // The slanted ray drops 48 to the ground at height 2 and meets it near x 8, z 14.8. Its
    // direction isn't of unit length.
    const Case cases[] = {
        {"straight down onto the terrain", Vec3(10, 50, 10), Vec3(0, -1, 0), "Terrain"},
        {"slanting down onto the terrain", Vec3(-40, 50, 10), Vec3(1, -1, 0.1f), "Terrain"},
        {"across the world to its edge", Vec3(-0.9f * world_limit, 5, 5), Vec3(1, 0, 0), "Edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = physics(fw).ray_cast(c.from, c.dir);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->hit_object()->name(), c.first);
        // The list of all hits takes the same unlimited length and must start with the same
        // object.
        const auto all = physics(fw).ray_cast_all(c.from, c.dir);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front().hit_object()->name(), c.first);
    }
}

TEST(Terrain, ABadResolutionIsReportedAndTheDefaultUsed) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [{"name": "T", "components": [
        {"type": "HeightfieldTerrain", "heightmap_resolution": 100, "size": [10, 5, 10]}]}]})"));
    // 100 is not of the form 2^n + 1; the nearest such values are 65 and 129.
    EXPECT_TRUE(fw.log().contains(LogLevel::error, "heightmap_resolution must be 2^n + 1"));
    auto* t = fw.object("T").get_component<HeightfieldTerrain>();
    // The fallback is 513 = 2^9 + 1. Only the resolution is replaced: the size given in the scene
    // must survive.
    EXPECT_EQ(t->heightmap_resolution(), 513);
    EXPECT_EQ(t->size(), Vec3(10, 5, 10));
}

}  // namespace
}  // namespace crane::test
