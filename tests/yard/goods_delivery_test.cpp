// Delivery: the controller serving drop places from its start position, drop places
// taking containers off the hook and gliding them in, the win (once), the controller
// found or made on demand, and a cargo body's centre of mass.
#include <gtest/gtest.h>

#include "tests/yard/cargo_world.h"
#include "yard/goods_center_of_mass.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

// GoogleTest builds a new fixture object for each test, so no test sees another's world. The
// helpers read an object's own active flag, not that of its parents.
struct Delivery : ::testing::Test {
    CargoWorld w;
    bool active(int i) { return w.drop(i).object().active_self(); }
    bool marker_shown(int i) { return w.drop(i).marker->active_self(); }
    bool won() { return w.object("UI/WinPanel").active_self(); }
};

// Starting at place 2 marks 0 and 1 as loaded without counting them: after both deliveries
// currentGoods is 2, not 4, and the win comes because no place is left.
TEST_F(Delivery, FromStartPositionTwoOfFourTheLaterPlacesAreServedInTurnAndTheLevelWonOnce) {
    ASSERT_TRUE(w.start(2));
    EXPECT_TRUE(w.drop(0).isLoaded);
    EXPECT_TRUE(w.drop(1).isLoaded);
    EXPECT_FALSE(w.drop(2).isLoaded);
    EXPECT_EQ((std::vector<bool>{active(0), active(1), active(2), active(3)}),
              (std::vector<bool>{false, false, true, false}));
    // Drop place 2's cargo stands at the spawn point.
    SceneObject* first = w.waiting_container();
    // Fatal, because the pointer is dereferenced from here on.
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(glm::length(first->transform().position() - w.object("BlocksPlace").transform().position()), 0.0f,
                0.05f);

    // The offset of 0.5 is well beyond the snap distance, so the container has to glide and the
    // state between catch and arrival can be checked. The place counts as loaded at the catch, but
    // hands over to the next one only when the glide ends.
    w.drop_into(*first, w.drop(2), Vec3(0.5f, 0, 0));
    EXPECT_TRUE(w.drop(2).isLoaded);
    EXPECT_TRUE(w.drop(2).isMoving);
    EXPECT_TRUE(active(2));  // still settling
    EXPECT_FALSE(active(3));
    w.settle(w.drop(2));
    EXPECT_FALSE(active(2));
    EXPECT_TRUE(active(3));
    EXPECT_EQ(w.log().count("The job is done. I'm leaving..."), 1u);
    EXPECT_FALSE(w.controller().isWin);
    EXPECT_FALSE(won());

    SceneObject* second = w.waiting_container();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    w.drop_into(*second, w.drop(3));
    w.settle(w.drop(3));
    EXPECT_TRUE(w.controller().isWin);
    EXPECT_TRUE(won());
    EXPECT_EQ(w.controller().currentGoods(), 2);
    // Nothing more comes of it: no third cargo, no second win.
    w.seconds(2);
    EXPECT_EQ(w.waiting_container(), nullptr);
    // The message would show that a win was asked for again, which isWin alone could not tell.
    EXPECT_EQ(w.log().count("Main: the level is already won"), 0u);
}

// One delivery is enough here, although places 1 to 3 are still unserved. The win has two
// independent grounds: the goods count, or running out of places.
TEST_F(Delivery, GoodsToWinReachedBeforeTheLastPlaceWinsEvenThoughTheNextWasJustEnabled) {
    ASSERT_TRUE(w.start(0, 1));
    w.drop_into(*w.waiting_container(), w.drop(0));
    w.settle(w.drop(0));
    EXPECT_TRUE(active(1));  // enabled first...
    EXPECT_TRUE(w.controller().isWin);  // ...then won on the count
    EXPECT_TRUE(won());
}

TEST_F(Delivery, APlaceForTwoCountsTheFirstKeepsItsMarkerAndStaysUntilTheSecond) {
    ASSERT_TRUE(w.load_level());
    // Set up by hand instead of through start, so that goodsMax and startPosition are both in
    // place before the first frame runs.
    w.drop(0).goodsMax = 2;
    w.controller().startPosition = 0;
    w.frames(1);
    w.world().set_time_scale(1);
    SceneObject* first = w.waiting_container();
    ASSERT_NE(first, nullptr);
    w.drop_into(*first, w.drop(0));
    w.settle(w.drop(0));
    // One of two: the count has gone up, but isLoaded waits for goodsMax, and the marker and the
    // hand-over to place 1 wait with it.
    EXPECT_EQ(w.drop(0).goodsCurrent(), 1);
    EXPECT_FALSE(w.drop(0).isLoaded);
    EXPECT_TRUE(marker_shown(0));
    EXPECT_TRUE(active(0));
    EXPECT_FALSE(active(1));
    // No new cargo comes for the same place: a second one is brought by hand.
    EXPECT_EQ(w.waiting_container(), nullptr);
    SceneObject& second = w.world().instantiate(*w.world().find_template("Cargo"), Vec3(-14, 1, 0), Quat(1, 0, 0, 0));
    // Gives the new container's components a frame in the world before it is dropped.
    w.frames(1);
    w.drop_into(second, w.drop(0), Vec3(0, 0, 0.4f));
    // Loading and hiding the marker happen at the catch; the place itself goes inactive only after
    // the glide, as checked below.
    EXPECT_TRUE(w.drop(0).isLoaded);
    EXPECT_FALSE(marker_shown(0));
    w.settle(w.drop(0));
    EXPECT_FALSE(active(0));
    EXPECT_TRUE(active(1));
    // Counts containers, not places: two went into place 0.
    EXPECT_EQ(w.controller().currentGoods(), 2);
}

TEST_F(Delivery, AContainerGlidesInUntilCloseThenSnapsAndEndsKinematicOnTheFloorLayer) {
    ASSERT_TRUE(w.start(0));
    SceneObject& c = *w.waiting_container();
    DropPlace& dp = w.drop(0);
    // The starting gap is the length of (1, -0.2, 0.3), the square root of 1.13, or about 1.063.
    w.drop_into(c, dp, Vec3(1.0f, -0.2f, 0.3f));
    EXPECT_EQ(c.tag(), "ContainerStay");
    EXPECT_EQ(c.layer(), floor_layer);
    PhysicsBody& body = *c.get_component<PhysicsBody>();
    // Forces and gravity do not move a kinematic body, so during the glide the drop place alone
    // decides where the container is.
    EXPECT_TRUE(body.is_kinematic());
    EXPECT_FALSE(body.use_gravity());
    EXPECT_TRUE(c.get_component<Container>()->isCollided);
    // Each frame the gap shrinks by movingSpeed x the frame time: never in one jump.
    const Vec3 target = dp.transform().position();
    float gap = glm::length(c.transform().position() - target);
    int frames = 0;
    // The cap turns a glide that never ends into a failure at the assertion after the loop,
    // instead of a hanging test.
    while (dp.isMoving && frames < 3000) {
        w.frames(1);
        ++frames;
        const float now = glm::length(c.transform().position() - target);
        if (dp.isMoving) {
            // Here gap still holds the distance before this frame's move. A container still moving
            // afterwards must have been at or beyond the snap distance when the frame began.
            EXPECT_GE(gap * gap, DropPlace::snap_distance_squared);  // far enough to glide
            EXPECT_NEAR(now, gap * (1.0f - 0.5f / 60.0f), 1e-3f);
        }
        gap = now;
    }
    ASSERT_FALSE(dp.isMoving);
    // From about 1.06 to 0.0707 at 0.5 per second of the gap: some five seconds of frames.
    EXPECT_GT(frames, 250);
    // Each frame leaves 1 - 0.5 / 60 = 0.99167 of the gap. From 1.063 to 0.0707 is a factor of
    // about 15, and ln 15 / 0.00837 gives some 324 frames, so the bounds leave room on both sides.
    EXPECT_LT(frames, 400);
    // Compared exactly: shrinking by a fraction only ever nears the target, so equality shows that
    // the last move put the container right on it.
    EXPECT_EQ(c.transform().position(), target);
    EXPECT_NEAR(std::abs(glm::dot(c.transform().rotation(), dp.transform().rotation())), 1.0f, 1e-5f);
    // It stays there.
    w.seconds(1);
    EXPECT_EQ(c.transform().position(), target);
}

TEST_F(Delivery, AContainerCaughtNearerThanTheSnapDistanceSnapsInTheNextFrame) {
    ASSERT_TRUE(w.start(0));
    SceneObject& c = *w.waiting_container();
    // Just inside the snap distance of about 0.0707, so there is no glide to wait for.
    w.drop_into(c, w.drop(0), Vec3(0.07f, 0, 0));
    w.frames(1);
    EXPECT_FALSE(w.drop(0).isMoving);
    EXPECT_EQ(c.transform().position(), w.drop(0).transform().position());
}

TEST_F(Delivery, UntaggedThingsAndAnythingAfterLoadingAreIgnored) {
    ASSERT_TRUE(w.start(0));
    SceneObject& c = *w.waiting_container();
    // The tag is changed before the drop because the place goes by it at the catch. The body and
    // the Container stay as they were, so the tag alone makes the difference.
    c.set_tag("Untagged");
    w.drop_into(c, w.drop(0));
    EXPECT_FALSE(w.drop(0).isMoving);
    EXPECT_EQ(w.drop(0).goodsCurrent(), 0);
    EXPECT_EQ(c.layer(), 0);
    EXPECT_FALSE(c.get_component<PhysicsBody>()->is_kinematic());
}

TEST_F(Delivery, AContainerWithoutItsBehaviourIsSettledButNotCounted) {
    ASSERT_TRUE(w.start(0));
    SceneObject& c = *w.waiting_container();
    // The tag still gets the container caught and moved, but counting needs an enabled Container.
    // The place therefore finishes its glide with a count of 0 and stays open.
    c.get_component<Container>()->set_enabled(false);
    w.drop_into(c, w.drop(0), Vec3(0.6f, 0, 0));
    EXPECT_TRUE(w.drop(0).isMoving);
    EXPECT_EQ(w.drop(0).goodsCurrent(), 0);
    w.settle(w.drop(0));
    EXPECT_TRUE(active(0));  // still waiting for a counted one
    EXPECT_EQ(c.transform().position(), w.drop(0).transform().position());
}

TEST_F(Delivery, AStartPositionOutsideTheListEnablesNothing) {
    // One past the end: the level's four places have indices 0 to 3.
    ASSERT_TRUE(w.start(4));
    EXPECT_EQ((std::vector<bool>{active(0), active(1), active(2), active(3)}),
              (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(w.waiting_container(), nullptr);
    w.seconds(1);
    // Having no place to serve must not be taken for having served them all.
    EXPECT_FALSE(w.controller().isWin);
}

TEST(GoodsControllerInstance, IsFoundInTheSceneOrMadeOnANewObjectAndForgottenWithItsWorld) {
    {
        CargoWorld w;
        ASSERT_TRUE(w.load_level());
        GoodsController& g = GoodsController::Instance(w.world());
        EXPECT_EQ(&g, w.object("Goods").get_component<GoodsController>());
        EXPECT_EQ(&GoodsController::Instance(w.world()), &g);
    }
    // The first world is gone by now, closed by the block above. An instance remembered from it
    // would be a dangling reference here, so this one has to be made anew.
    FixtureWorld bare;
    ASSERT_TRUE(bare.load(R"({"objects": [{"name": "Thing"}]})"));
    GoodsController& made = GoodsController::Instance(bare.world());
    EXPECT_EQ(made.object().name(), "GoodsController");
    EXPECT_EQ(bare.world().find_object("GoodsController"), &made.object());
    EXPECT_EQ(&GoodsController::Instance(bare.world()), &made);
    bare.frames(1);
    // No drop places: only the goods count decides, and no Main is there to win.
    DropPlace& dp = bare.make("Place").add_component<DropPlace>();
    made.goodsToWin = 1;
    made.SwitchMarkers(dp);
    // SwitchMarkers decides on the win, AddGoods only counts. With 0 of 1 goods the first call
    // leaves isWin false; after AddGoods the same call sets it.
    EXPECT_FALSE(made.isWin);
    Container& c = bare.make("Box").add_component<Container>();
    made.AddGoods(dp, c);
    made.SwitchMarkers(dp);
    EXPECT_TRUE(made.isWin);
    // The controller's own isWin is set even with no Main to tell; the lack of one is only logged.
    EXPECT_TRUE(bare.log().contains(LogLevel::error, "no Main"));
    made.RemGoods(dp, c);
    EXPECT_EQ(made.currentGoods(), 0);
}

TEST(DropPlaceHighlight, LeavesItsParentKeepingItsPoseAndFacesAlongTheCamerasSight) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Camera", "position": [0, 10, -10], "components": [{"type": "Camera", "main": true}]},
        {"name": "Place", "position": [4, 0, 6], "rotation": [0, 30, 0], "components": [
            {"type": "CollisionBox", "trigger": true}, {"type": "DropPlace", "highlight": "Place/Arrow"}],
         "children": [{"name": "Arrow", "position": [0, 2, 0]}, {"name": "Marker"}]}
    ]})"));
    SceneObject& arrow = fw.object("Place/Arrow");
    // Read while the arrow is still a child of Place. That is (4, 2, 6), as a turn about y does
    // not shift a child straight above; its local position (0, 2, 0) would show up here if the
    // pose were lost on leaving.
    const Vec3 at = arrow.transform().position();
    fw.frames(1);
    EXPECT_EQ(arrow.parent(), nullptr);
    EXPECT_NEAR(glm::length(arrow.transform().position() - at), 0.0f, 1e-4f);
    // Worked out anew at each call, because the camera is moved between the checks.
    auto sight = [&] { return glm::normalize(arrow.transform().position() - fw.object("Camera").transform().position()); };
    EXPECT_NEAR(glm::dot(arrow.transform().forward(), sight()), 1.0f, 1e-4f);
    fw.object("Camera").transform().set_position(Vec3(-20, 3, 15));
    fw.frames(1);
    EXPECT_NEAR(glm::dot(arrow.transform().forward(), sight()), 1.0f, 1e-4f);
    // For a unit forward vector without roll, the up vector's y equals the length of forward's
    // horizontal part. Any roll about the line of sight would make it smaller.
    EXPECT_NEAR(arrow.transform().up().y, glm::length(Vec2(sight().x, sight().z)), 1e-4f);  // world up kept up
    // The marker child is found without a scene setting.
    EXPECT_EQ(fw.object("Place").get_component<DropPlace>()->marker.get(), &fw.object("Place/Marker"));
}

TEST(GoodsCenterOfMassStart, PutsTheCentreAtTheTargetScaledByTheBodysScaleThenSwitchesOff) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Cargo", "position": [0, 5, 0], "scale": [2, 1, 1], "components": [
            {"type": "PhysicsBody", "use_gravity": false}, {"type": "CollisionBox"},
            {"type": "GoodsCenterOfMass", "target": "Cargo/Heavy"}],
         "children": [{"name": "Heavy", "position": [0.5, -0.25, 0]}]}
    ]})"));
    fw.frames(1);
    SceneObject& cargo = fw.object("Cargo");
    // 0.5 x 2 = 1 world unit along the body's x: half a unit of its own unscaled space.
    const Vec3 com = cargo.get_component<PhysicsBody>()->center_of_mass() * cargo.transform().world_scale();
    EXPECT_NEAR(com.x, 1.0f, 1e-6f);
    // The body stands at height 5, yet the centre's y is -0.25: it is measured from the body, not
    // from the world origin. The y scale is 1, so the child's offset comes through unchanged.
    EXPECT_NEAR(com.y, -0.25f, 1e-6f);
    EXPECT_FALSE(cargo.get_component<GoodsCenterOfMass>()->enabled());
}

}  // namespace
}  // namespace crane::test
