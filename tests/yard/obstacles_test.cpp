// Obstacles: a cargo collision faster than 1 unit a second loses, a trigger touch of
// cargo loses at any speed, delivered containers count, crates and others are logged only.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "tests/yard/cargo_world.h"
#include "yard/obstacles.h"

namespace crane::test {
// Feeds the wall's Obstacles component in two ways: with collisions built by hand and passed
// straight to on_collision_enter, and with a body moved through simulated frames so that the
// engine raises the contact itself. Outcomes are read from the world's log and from the lose
// screen's active flag. Both outlast a single hit, so a test that hits more than once has to reset
// them in between.
inline namespace CRANE_UNIT_ID {

struct ObstacleHit : ::testing::Test {
    CargoWorld w;
    SceneObject* cargo = nullptr;
    void SetUp() override {
        ASSERT_TRUE(w.start(0));
        cargo = w.waiting_container();
        ASSERT_NE(cargo, nullptr);
    }
    Obstacles& wall() { return *w.object("Wall").get_component<Obstacles>(); }
    SceneObject& lose_screen() { return w.object("UI/LoseScreen"); }
    // The speed is computed from the vector so the two agree: (0, 1.8, -2.4) gives sqrt(3.24 +
    // 5.76) = 3. The result points into o, which must outlive it.
    Collision hit_by(SceneObject& o, const Vec3& relative_velocity) {
        Collision c;
        c.object = &o;
        c.collider = o.get_component<Collider>();
        c.relative_velocity = relative_velocity;
        c.relative_speed = glm::length(relative_velocity);
        c.contacts.push_back({});
        return c;
    }
};

TEST_F(ObstacleHit, CollisionSpeedsAboveOneLoseAndAreLoggedFirst) {
    struct Case {
        const char* name;
        const char* tag;
        Vec3 velocity;
        bool loses;
        const char* velo_line;
    };
    // The limit is strict, so 1.0 passes and 1.01 loses. Tags match by case: "container" at 5 is
    // no cargo.
    const Case cases[] = {
        {"exactly 1.0", "Container", Vec3(1.0f, 0, 0), false, nullptr},
        {"1.01", "Container", Vec3(0, -1.01f, 0), true, "velo = 1.01"},
        {"3 along two axes", "Container", Vec3(0, 1.8f, -2.4f), true, "velo = 3"},
        {"delivered", "ContainerStay", Vec3(2.5f, 0, 0), true, "velo = 2.5"},
        {"lower-case crate", "container", Vec3(5, 0, 0), false, nullptr},
        {"crate", "crate", Vec3(5, 0, 0), false, nullptr},
        {"untagged", "Untagged", Vec3(5, 0, 0), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one world; a loss left over from an earlier row would fail the next
        // harmless one.
        w.log().clear();
        lose_screen().set_active(false);
        cargo->set_tag(c.tag);
        wall().on_collision_enter(hit_by(*cargo, c.velocity));
        EXPECT_TRUE(w.log().contains(LogLevel::info, "Obstacle Wall has got collision with " + cargo->name()));
        EXPECT_EQ(lose_screen().active_self(), c.loses);
        if (c.velo_line) {
            // Exactly one match also guarantees that the log has a last line to read below.
            ASSERT_EQ(w.log().count("velo = "), 1u);
            EXPECT_TRUE(w.log().contains(c.velo_line));
            // The speed is written before the loss takes the controls.
            EXPECT_EQ(w.log().lines().back().text, c.velo_line);
        } else {
            EXPECT_EQ(w.log().count("velo = "), 0u);
        }
    }
}

TEST_F(ObstacleHit, EveryQualifyingContactLosesAgain) {
    wall().on_collision_enter(hit_by(*cargo, Vec3(2, 0, 0)));
    ASSERT_TRUE(lose_screen().active_self());
    // Hidden by hand, so that only the second hit can bring it back.
    lose_screen().set_active(false);
    wall().on_collision_enter(hit_by(*cargo, Vec3(2, 0, 0)));
    EXPECT_TRUE(lose_screen().active_self());
    EXPECT_EQ(w.log().count("velo = 2"), 2u);
}

TEST_F(ObstacleHit, ACargoEnteringATriggerLosesAtAnySpeedOthersAreLogged) {
    w.object("Wall").get_component<Collider>()->set_trigger(true);
    cargo->set_tag("crate");
    cargo->transform().set_position(w.object("Wall").transform().position());
    w.frames(3, 0.02);
    EXPECT_TRUE(w.log().contains("Obstacle Wall has triggered with " + cargo->name()));
    EXPECT_FALSE(lose_screen().active_self());
    // Standing still, as a delivered one would.
    cargo->get_component<PhysicsBody>()->set_kinematic(true);
    cargo->set_tag("ContainerStay");
    cargo->transform().set_position(Vec3(0, 30, 0));
    // These frames at height 30 end the first overlap, so the return to the wall counts as a new
    // entry.
    w.frames(3, 0.02);
    cargo->transform().set_position(w.object("Wall").transform().position());
    w.frames(3, 0.02);
    EXPECT_TRUE(lose_screen().active_self());
}

TEST_F(ObstacleHit, ARealContainerSwungIntoTheWallLosesTheLevel) {
    PhysicsBody& rb = *cargo->get_component<PhysicsBody>();
    // Without gravity the path stays straight along z and no falling speed enters the measured
    // one.
    rb.set_use_gravity(false);
    const Vec3 wall_at = w.object("Wall").transform().position();
    cargo->transform().set_position(wall_at + Vec3(0, 0, 4));
    rb.set_velocity(Vec3(0, 0, -3));
    w.seconds(1);
    EXPECT_TRUE(w.log().contains("Obstacle Wall has got collision with " + cargo->name()));
    // Matches speeds from 2 up to just under 3.
    EXPECT_TRUE(w.log().contains("velo = 2."));  // slowed a little by its drag
    EXPECT_TRUE(lose_screen().active_self());
}

}  // namespace
}  // namespace crane::test
