// Digging: the bucket in a dig place, the dig's height and target rules, the cool-down,
// the crater and its paint (clipped at the terrain's edges), brick piles, the truck that
// takes the loads, and the markers.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/camera.h"
#include "engine/platform/app_identity.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/heightfield_terrain.h"
#include "tests/yard/crane_world.h"
#include "yard/bucket.h"
#include "yard/dig_place.h"
#include "yard/level_controller.h"
#include "yard/terrain_deformer.h"
#include "yard/truck.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

constexpr float ground_y = 5.0f;     // the fixture terrain's surface: 0.1 of 50
constexpr float bucket_lift = 0.3f;  // the bucket sits this far over the hook

// Every test starts from a freshly loaded level that is already running. The helpers steer the
// crane through Main and step frames of 0.02 s, so a count of frames converts directly to seconds:
// 50 make one.
class Dig : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.start_file("dig_level.json"));
        // Pause() is a toggle, and the level starts frozen, so this call sets time running.
        // Without it the cool-down would not advance.
        main().Pause();
        ASSERT_EQ(w.world().time_scale(), 1.0);
        // One location with one level is declared here, which is the progress data that the win
        // tests below read back.
        w.prefs().set_int("LocationsCount", 1);
        w.prefs().set_int("LevelCount0", 1);
    }
    Main& main() { return w.main(); }
    HeightfieldTerrain& terrain() { return *w.object("Terrain").get_component<HeightfieldTerrain>(); }
    TerrainDeformer& deformer() { return *w.object("Terrain").get_component<TerrainDeformer>(); }
    DigPlace& dig_place() { return *w.object("DigPlace").get_component<DigPlace>(); }
    truck& the_truck() { return *w.object("Truck").get_component<truck>(); }
    Bucket& bucket() { return *w.object("Excavator/Hook/Bucket").get_component<Bucket>(); }
    // Holds the hook so that the bucket is `above` over the ground, and steps.
    void bucket_at(float above, int frames = 5) {
        // The height is written again before each frame. For 0.4 above the ground hook_y is 5 +
        // 0.4 - 0.3 = 5.1, which puts the bucket at 5.4.
        for (int i = 0; i < frames; ++i) {
            main().hook_y = ground_y + above - bucket_lift;
            w.frames(1, 0.02);
        }
    }
    // Turns the crane to a slew angle and steps, so the bucket goes where it points.
    void slew_to(float degrees, int frames = 3) {
        // Only the z angle is replaced; x and y keep the crane's starting values. In this level 45
        // degrees brings the bucket to the truck and 20 leaves it over neither the truck nor the
        // dig place.
        Vec3 e = main().bodyStartRotation;
        e.z = degrees;
        main().body->set_local_euler_angles(e);
        w.frames(frames, 0.02);
    }
    // The whole map, row by row: the sample at (x, z) is at index z * 513 + x. Values are
    // fractions of the terrain's height of 50, so the flat ground is 0.1.
    std::vector<float> heights() { return terrain().read_heights(0, 0, 513, 513).values; }
    test::CraneWorld w;
};

TEST_F(Dig, TheBucketDigsOnlyWithinHalfAUnitOfTheTerrainAndOnlyOnce) {
    const std::vector<float> before = heights();
    bucket_at(0.6f);
    // The bucket is inside the dig place but 0.6 above the ground, past the reach of half a unit,
    // so being in place alone must not dig.
    EXPECT_TRUE(bucket().in_place);
    EXPECT_FALSE(main().bucket_filled);
    EXPECT_EQ(heights(), before);

    bucket_at(0.4f, 1);
    bucket_at(0.4f, 1);
    EXPECT_TRUE(main().bucket_filled);
    EXPECT_FALSE(main().can_dig);
    const std::vector<float> dug = heights();
    EXPECT_NE(dug, before);
    EXPECT_LT(terrain().surface_height(w.object("Excavator/Hook").transform().position()), ground_y - 0.5f);
    // Staying on in the dig place changes nothing more, even once cooled down.
    bucket_at(0.4f, 200);
    // The 200 frames are 4 seconds, twice the cool-down, so can_dig is true again. The unchanged
    // heights show that more than the cool-down holds back a second dig.
    EXPECT_TRUE(main().can_dig);
    EXPECT_EQ(heights(), dug);
}

TEST_F(Dig, TheCoolDownTakesTwoSecondsOfRunningTime) {
    bucket_at(0.4f, 3);
    ASSERT_TRUE(main().bucket_filled);
    // The dig falls somewhere in the first three frames, so at most 1.96 seconds have passed here.
    // The 0.15 added after the pause brings the total to at least 2.05, which makes the two checks
    // bracket the 2 seconds.
    w.seconds(1.9, 0.02);
    EXPECT_FALSE(main().can_dig);
    main().Pause();
    w.seconds(5, 0.02);
    EXPECT_FALSE(main().can_dig) << "paused time does not count";
    main().Pause();
    w.seconds(0.15, 0.02);
    EXPECT_TRUE(main().can_dig);
}

TEST_F(Dig, AnObjectBetweenTheBucketAndTheTerrainPreventsTheDig) {
    SceneObject& box = w.make("Container");
    const Vec3 hook = w.object("Excavator/Hook").transform().position();
    // The box is 0.1 high and centred 0.05 over the ground, so it fills 5.0 to 5.1, right under
    // the bucket at 5.4. The bucket is low enough to dig, and only the box in between stops it.
    box.transform().set_position(Vec3(hook.x, ground_y + 0.05f, hook.z));
    box.add_component<CollisionBox>().set_size(Vec3(1, 0.1f, 1));
    const std::vector<float> before = heights();
    bucket_at(0.4f, 10);
    EXPECT_FALSE(main().bucket_filled);
    EXPECT_EQ(heights(), before);
}

TEST_F(Dig, OutsideADigPlaceNothingIsDug) {
    slew_to(20);
    const std::vector<float> before = heights();
    bucket_at(0.4f, 10);
    EXPECT_FALSE(bucket().in_place);
    EXPECT_FALSE(main().bucket_filled);
    EXPECT_EQ(heights(), before);
}

TEST_F(Dig, AFourMetreCraterOnA513SampleMapCoversFourByFourSamples) {
    const std::vector<float> before = heights();
    // The last argument chooses the direction: true lowers the ground, false raises it.
    deformer().DestroyTerrain(Vec3(250, ground_y, 250), 4, true);
    const std::vector<float> after = heights();
    // int(513 / 500 x 4) = 4 samples a side, from int(256.5 - 2) = 254.
    const float s = (4.0f / 3.0f) / 50.0f;
    int changed = 0;
    for (int z = 0; z < 513; ++z)
        for (int x = 0; x < 513; ++x) {
            const auto i = static_cast<std::size_t>(z * 513 + x);
            // Compared exactly, because a sample outside the crater must keep its very value and
            // not just a close one.
            if (after[i] == before[i]) continue;
            ++changed;
            EXPECT_TRUE(x >= 254 && x < 258 && z >= 254 && z < 258) << x << ", " << z;
            EXPECT_LT(after[i], before[i]);
            EXPECT_GE(after[i], 0.1f - s - 1e-6f);
            // Samples are 500 / 513 = 0.975 units apart, with the middle at sample 256. The window
            // runs from -2 to +1 samples on each axis, so its corner (254, 254) is 2.76 units out
            // and must stay as it was. Only 11 of the 16 samples lie within the radius of 2.
            const float dx = static_cast<float>(x - 256) / (513.0f / 500.0f);
            const float dz = static_cast<float>(z - 256) / (513.0f / 500.0f);
            const float d = std::sqrt(dx * dx + dz * dz);
            EXPECT_LT(d, 2.0f);
            // The rim: between 0.1 and 0.2 of the depth deeper than the bowl alone.
            const float t = (0.1f - after[i]) / s;
            // Here t is the depth dug as a fraction of the full depth s. In the middle d = 0 and
            // the bowl alone gives 1, so the rim's extra is cut off at 1. At sample (254, 256) d
            // is about 1.95 and the bowl gives 0.025, so t must lie between 0.125 and 0.225.
            EXPECT_GE(t, std::min(1.0f, (2.0f - d) / 2.0f + 0.1f) - 1e-4f) << x << ", " << z;
            EXPECT_LE(t, std::min(1.0f, (2.0f - d) / 2.0f + 0.2f) + 1e-4f) << x << ", " << z;
        }
    EXPECT_GT(changed, 4);
    // In map units: 4 / 3 = 1.333 units over a height of 50 is 0.0267, so the middle goes from 0.1
    // down to 0.0733.
    EXPECT_NEAR(after[256 * 513 + 256], 0.1f - s, 1e-6f) << "the middle is a full third of the size deep";

    // Painted 1.5 times wider on the 512 map: int(512 / 500 x 6) = 6 samples from 253.
    const WeightWindow wts = terrain().read_weights(0, 0, 512, 512);
    int painted = 0;
    for (int z = 0; z < 512; ++z)
        for (int x = 0; x < 512; ++x) {
            // A sample still wholly of layer 0 counts as unpainted. Any other has to lie in the
            // paint window and be wholly of layer 1, with nothing left in the other two layers.
            if (wts.at(z, x, 0) == 1.0f) continue;
            ++painted;
            EXPECT_TRUE(x >= 253 && x < 259 && z >= 253 && z < 259) << x << ", " << z;
            EXPECT_EQ(wts.at(z, x, 1), 1.0f);
            EXPECT_EQ(wts.at(z, x, 0) + wts.at(z, x, 2), 0.0f);
        }
    EXPECT_GT(painted, changed) << "the paint reaches past the crater";
    EXPECT_FALSE(w.log().contains(LogLevel::warning, "reaches past"));
}

TEST_F(Dig, RaisingTheGroundAddsWhatDiggingTakes) {
    deformer().DestroyTerrain(Vec3(250, ground_y, 250), 4, false);
    // The same shape with its sign turned: the middle goes from 0.1 up to 0.1267.
    EXPECT_NEAR(heights()[256 * 513 + 256], 0.1f + (4.0f / 3.0f) / 50.0f, 1e-6f);
}

TEST_F(Dig, ACraterAtTheEdgeOrACornerIsDugAsFarAsTheMapGoes) {
    struct Case {
        Vec3 at;
        int sample_x, sample_z;  // a sample that must be dug
        // Zero asks only that the sample was lowered at all, which is checked separately. 0.0266
        // is just under the full depth of 0.02667, so the corner itself has to be the crater's
        // middle.
        float depth;             // its least depth, in map units
    } cases[] = {
        {{0.5f, ground_y, 250}, 0, 256, 0.0f},    // the window starts at x = -1
        {{0, ground_y, 0}, 0, 0, 0.0266f},       // its middle sample is the corner
        {{500, ground_y, 500}, 512, 512, 0.0f},  // the window ends past the far corner
        {{500, ground_y, 0}, 512, 0, 0.0f},
    };
    for (const auto& c : cases) {
        // Read again for each case, as the craters pile up in the same terrain and each must be
        // measured against the ground it found.
        const std::vector<float> before = heights();
        LogCapture log;
        deformer().DestroyTerrain(c.at, 4, true);
        const std::vector<float> after = heights();
        const auto i = static_cast<std::size_t>(c.sample_z * 513 + c.sample_x);
        EXPECT_LT(after[i], before[i]) << c.at.x << ", " << c.at.z;
        EXPECT_GE(before[i] - after[i], c.depth) << c.at.x << ", " << c.at.z;
        EXPECT_FALSE(log.contains(LogLevel::warning, "reaches past")) << "nothing outside was asked for";
        // The weight map has 512 samples a side against 513 heights, so height sample 512 has no
        // weight of its own and the last one, 511, is looked at instead.
        const WeightWindow wts = terrain().read_weights(std::min(c.sample_x, 511), std::min(c.sample_z, 511), 1, 1);
        EXPECT_EQ(wts.at(0, 0, 1), 1.0f) << c.at.x << ", " << c.at.z;
    }
}

// Numbers no map window can take leave the terrain as it was, with a warning; nothing
// is converted to an integer first.
TEST_F(Dig, CratersThatFitNoMapAreRefusedAndTheGroundKept) {
    // Converting a NaN, or a float too large for the type, to an integer is undefined in C++. The
    // size has to be judged while it is still a float, as these cases demand.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Vec3 at;
        float size;
    } cases[] = {
        {"NaN position", {nan, ground_y, 250}, 4},
        {"NaN size", {250, ground_y, 250}, nan},
        {"crater of 1e30 m", {250, ground_y, 250}, 1e30f},
        {"endless crater", {250, ground_y, 250}, inf},
        {"position 1e30 m off", {1e30f, ground_y, -1e30f}, 4},
    };
    // One copy serves all cases, since none of them may paint anything. It is compared after the
    // last.
    const WeightWindow weights_before = terrain().read_weights(0, 0, 512, 512);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> before = heights();
        LogCapture log;
        deformer().DestroyTerrain(c.at, c.size, true);
        EXPECT_EQ(heights(), before);
        EXPECT_TRUE(log.contains(LogLevel::warning, "does not fit the terrain's maps"));
    }
    EXPECT_EQ(terrain().read_weights(0, 0, 512, 512).values, weights_before.values);
}

TEST_F(Dig, ConversionsGoThroughTheTerrainsSizeAndMaps) {
    // The terrain is 500 units wide and 50 high: 125 / 500 = 0.25, 10 / 50 = 0.2 and 400 / 500 =
    // 0.8.
    const Vec3 n = TerrainDeformer::GetNormalizedPositionRelativeToTerrain(Vec3(125, 10, 400), terrain());
    EXPECT_NEAR(n.x, 0.25f, 1e-6f);
    EXPECT_NEAR(n.y, 0.2f, 1e-6f);
    EXPECT_NEAR(n.z, 0.8f, 1e-6f);
    // The same fractions times the map's size: 0.25 * 513 = 128.25 and 0.8 * 512 = 409.6. The
    // result is not rounded, and y is dropped to 0.
    const Vec3 m = TerrainDeformer::GetRelativeTerrainPositionFromPos(Vec3(125, 10, 400), terrain(), 513, 512);
    EXPECT_NEAR(m.x, 128.25f, 1e-3f);
    EXPECT_EQ(m.y, 0.0f);
    EXPECT_NEAR(m.z, 409.6f, 1e-3f);
    EXPECT_EQ(deformer().hmWidth, 513);
    EXPECT_EQ(deformer().alphaMapHeight, 512);
    EXPECT_EQ(deformer().numOfAlphaLayers, 3);
}

// The table pins the rule: after a dig the place goes in levels 1 and 5 whatever the goal, and in
// level 4 only when level4_goal is 4. Levels 0, 2 and 6 keep it even with that goal set.
TEST(DigLevelGoal, TheDigPlaceGoesAfterADigOnlyInTheLevelsThatSaySo) {
    struct Case {
        int level_id;
        int level4_goal;
        bool stays;
    } cases[] = {{0, 4, true}, {1, 0, false}, {5, 0, false}, {4, 3, true}, {4, 4, false}, {2, 4, true}, {6, 4, true}};
    for (const auto& c : cases) {
        test::CraneWorld w;
        ASSERT_TRUE(w.start_file("dig_level.json"));
        w.main().Pause();
        // The level id is static and outlives each world, so every case sets its own, after
        // loading and before the bucket comes down.
        LevelInfo::level_id = c.level_id;
        w.object("Excavator").get_component<LevelController>()->level4_goal = c.level4_goal;
        for (int i = 0; i < 5; ++i) {
            w.main().hook_y = ground_y + 0.4f - bucket_lift;
            w.frames(1, 0.02);
        }
        EXPECT_TRUE(w.main().bucket_filled) << c.level_id;
        EXPECT_EQ(w.object("DigPlace").active_self(), c.stays) << c.level_id << " goal " << c.level4_goal;
    }
}

TEST_F(Dig, ABrickPileVanishesAtTheFirstTouchAndIsNeverDug) {
    dig_place().bricks = true;
    const std::vector<float> before = heights();
    // At 1.5 the bucket is far beyond the half unit of a dig, so only the touch can fill it.
    // Lowering it to 0.4 afterwards shows that no crater follows once the pile has gone.
    bucket_at(1.5f, 5);  // at the top of the pile's trigger
    EXPECT_FALSE(w.object("DigPlace").active_self());
    EXPECT_TRUE(main().bucket_filled) << "the bricks are in the bucket";
    bucket_at(0.4f, 10);
    EXPECT_EQ(heights(), before);
    // The place was switched off with the bucket inside, and in_place must not stay true because
    // of that.
    EXPECT_FALSE(bucket().in_place);
}

TEST_F(Dig, TheTruckTakesLoadsRaisesItsLoadAndWinsOnceAtTheDropsNeeded) {
    truck& t = the_truck();
    t.drops_needed = 2;
    SceneObject& load = w.object("Truck/Load");
    // An empty bucket brings nothing.
    slew_to(45);
    EXPECT_EQ(t.drops, 0);
    EXPECT_FALSE(load.active_self());
    // Swinging back to 20 takes the bucket out of the truck, so that the next swing to 45 is a new
    // arrival. The same is done before each load.
    slew_to(20);
    main().bucket_filled = true;
    slew_to(45);
    EXPECT_EQ(t.drops, 1);
    EXPECT_FALSE(main().bucket_filled);
    EXPECT_TRUE(load.active_self());
    EXPECT_FLOAT_EQ(load.transform().local_position().y, 1.0f);
    EXPECT_FALSE(w.object("UI/WinPanel").active_self());
    slew_to(20);
    main().bucket_filled = true;
    slew_to(45);
    EXPECT_EQ(t.drops, 2);
    // Each of the first two loads lifts the model by a stage: 1.0 after the first, 1.5 after the
    // second.
    EXPECT_FLOAT_EQ(load.transform().local_position().y, 1.5f);
    EXPECT_TRUE(w.object("UI/WinPanel").active_self());
    EXPECT_EQ(w.prefs().get_int("lvl0_0"), 3);
    EXPECT_EQ(w.prefs().get_int("LevelCurrent0"), 1);
    // A third load is taken, but the level is not won again.
    slew_to(20);
    main().bucket_filled = true;
    slew_to(45);
    EXPECT_EQ(t.drops, 3);
    // The progress written by the second load stands unchanged and nothing is stored for the next
    // level, so the third load adds to drops and to nothing else.
    EXPECT_EQ(w.prefs().get_int("LevelCurrent0"), 1);
    EXPECT_FALSE(w.prefs().has_key("lvl0_1"));
}

// A scene may start the count of loads anywhere; the load model still takes a stage.
TEST_F(Dig, ATruckCountingFromBelowZeroShowsItsFirstStage) {
    truck& t = the_truck();
    t.drops = -1;
    t.drops_needed = 5;
    slew_to(20);
    main().bucket_filled = true;
    slew_to(45);
    // Counting goes from -1 to 0, and the load model still shows the same height as after a first
    // load from zero.
    EXPECT_EQ(t.drops, 0);
    EXPECT_FLOAT_EQ(w.object("Truck/Load").transform().local_position().y, 1.0f);
}

TEST_F(Dig, ABrickTruckShowsItsBricks) {
    the_truck().bricks = true;
    // The number of drops is left as the scene sets it, and a single load wins.
    main().bucket_filled = true;
    slew_to(45);
    EXPECT_TRUE(w.object("Truck/Bricks").active_self());
    EXPECT_FALSE(w.object("Truck/Load").active_self());
    EXPECT_TRUE(w.object("UI/WinPanel").active_self());
}

TEST_F(Dig, MarkersShowBeyondFifteenUnitsAndFaceAlongTheCamerasSight) {
    SceneObject& excavator = w.object("Excavator");
    SceneObject& marker = w.object("DigPlace/Marker");
    const Vec3 place = w.object("DigPlace").transform().position();
    struct Case {
        float distance;
        bool shown;
    } cases[] = {{15.0f, false}, {15.1f, true}, {3, false}, {40, true}};
    // At exactly 15 the marker stays hidden; it takes more than that. The case of 3 after 15.1
    // shows that a marker already shown is hidden again. The last case leaves it shown for the
    // check of its direction.
    for (const auto& c : cases) {
        excavator.transform().set_position(place + Vec3(0, 0, c.distance));
        w.frames(1);
        EXPECT_EQ(marker.active_self(), c.shown) << c.distance;
    }
    // The line runs from the camera to the marker, so the marker's forward axis points away from
    // the camera and not towards it.
    const Vec3 sight = glm::normalize(marker.transform().position() - Camera::find_main(w.world())->transform().position());
    EXPECT_NEAR(glm::dot(marker.transform().forward(), sight), 1.0f, 1e-4f);

    // The truck's marker goes by the "Digger".
    SceneObject& digger = w.object("Excavator/Digger");
    const Vec3 truck_at = w.object("Truck").transform().position();
    digger.transform().set_position(truck_at + Vec3(15.0f, 0, 0));
    w.frames(1);
    EXPECT_FALSE(w.object("Truck/Marker").active_self());
    digger.transform().set_position(truck_at + Vec3(15.1f, 0, 0));
    w.frames(1);
    EXPECT_TRUE(w.object("Truck/Marker").active_self());
}

TEST(DigDevelopment, ADevelopmentBuildPutsTheTerrainBackOnResetAndOnQuit) {
    // The setting belongs to the program and not to a world, so its value is kept here and put
    // back before the second half, which depends on it.
    const bool was = AppIdentity::development();
    // Set before the level starts, because the copy of the terrain is expected to be there as soon
    // as it has loaded.
    AppIdentity::set_development(true);
    for (const bool by_quit : {false, true}) {
        test::CraneWorld w;
        ASSERT_TRUE(w.start_file("dig_level.json"));
        auto& terrain = *w.object("Terrain").get_component<HeightfieldTerrain>();
        auto& deformer = *w.object("Terrain").get_component<TerrainDeformer>();
        ASSERT_EQ(deformer.heightMapBackup.width, 513);
        const std::vector<float> heights = terrain.read_heights(0, 0, 513, 513).values;
        const std::vector<float> weights = terrain.read_weights(0, 0, 512, 512).values;
        deformer.DestroyTerrain(Vec3(100, ground_y, 100), 4, true);
        // Raising the ground at the corner adds a change of the other sign that is clipped at the
        // edge, so the copy has to bring back the borders as well as the middle.
        deformer.DestroyTerrain(Vec3(0, ground_y, 0), 8, false);
        ASSERT_NE(terrain.read_heights(0, 0, 513, 513).values, heights);
        if (by_quit)
            w.world().quit();
        else
            deformer.Reset();
        EXPECT_EQ(terrain.read_heights(0, 0, 513, 513).values, heights) << (by_quit ? "quit" : "reset");
        EXPECT_EQ(terrain.read_weights(0, 0, 512, 512).values, weights) << (by_quit ? "quit" : "reset");
    }
    AppIdentity::set_development(was);
    if (AppIdentity::development()) return;  // built for development: always on
    test::CraneWorld w;
    ASSERT_TRUE(w.start_file("dig_level.json"));
    auto& deformer = *w.object("Terrain").get_component<TerrainDeformer>();
    EXPECT_EQ(deformer.heightMapBackup.width, 0) << "only development builds keep a copy";
    deformer.DestroyTerrain(Vec3(100, ground_y, 100), 4, true);
    w.world().quit();
    // Without a copy the crater outlives quitting. Its window starts at int(102.6 - 2) = 100, so
    // sample (102, 102) is in the crater's middle part.
    EXPECT_LT(w.object("Terrain").get_component<HeightfieldTerrain>()->height_sample(102, 102), 0.1f);
}

}  // namespace
}  // namespace crane
