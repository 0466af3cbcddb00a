// Crates carried by parenting: picked up by a hook's touch, held in a fixed pose under
// "CRAHOOK", set down a fixed height above the ground contact, with 2 seconds between
// a pick-up and a landing.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/physics_body.h"
#include "tests/harness/fixture_world.h"
#include "yard/crate.h"
#include "yard/hook.h"

namespace crane {

// Notes where the crate last touched the ground.
struct GroundTouchNote : Behaviour {
    // These start at zero and are read only once touches is at least 1, since until then the point
    // means nothing.
    Vec3 point{0, 0, 0};
    int touches = 0;
    void on_collision_enter(const Collision& c) override {
        // The other side of a collision may be absent or may not be ground, such as the hook. Such
        // touches are dropped before contacts.front(), so the note holds ground contacts only.
        const SceneObject* o = c.other_object();
        if (!o || !o->has_tag("ground")) return;
        point = c.contacts.front().point;
        ++touches;
    }
};
// The scene text below names this behaviour by its type, "GroundTouchNote", so that name has to
// match the struct.
CRANE_CLASS(GroundTouchNote)

inline namespace CRANE_UNIT_ID {

// The ground's box is 1 high and centred at y = -0.5, so its top lies at y = 0 and a landing
// contact is expected there. The hook starts at (3, 8, 2), clear of the box at (0, 3, 0), so
// nothing is picked up until a test moves it. With own_body false the box has no PhysicsBody of
// its own.
std::string crate_scene(const char* tag, bool own_body) {
    const std::string body = own_body ? R"({"type": "PhysicsBody", "use_gravity": false},)" : "";
    return std::string(R"({"objects": [
        {"name": "Ground", "tag": "ground", "position": [0, -0.5, 0],
         "components": [{"type": "CollisionBox", "size": [40, 1, 40]}]},
        {"name": "CRAHOOK", "position": [3, 8, 2], "components": [
            {"type": "PhysicsBody", "kinematic": true},
            {"type": "CollisionSphere", "radius": 0.6, "trigger": true}, {"type": "hook"}]},
        {"name": "Box", "tag": ")") +
           tag + R"(", "position": [0, 3, 0], "rotation": [0, 30, 0], "components": [)" + body + R"(
            {"type": "CollisionBox"}, {"type": "crate"}, {"type": "GroundTouchNote"}]}
    ]})";
}

struct CrateCase {
    const char* name;
    const char* tag;
    bool own_body;
    Vec3 carried_euler;
    float landing_height;
};
void PrintTo(const CrateCase& c, std::ostream* os) { *os << c.name; }

// Each case runs the whole cycle of pick-up, carrying, pause, landing and second pause in one
// world, since each stage starts from the state the last one left.
class CrateCarry : public ::testing::TestWithParam<CrateCase> {
protected:
    test::FixtureWorld fw;
    Handle<SceneObject> box_;
    // The handle is filled at the first call and kept, so later calls do not look the box up by
    // name while its parent changes.
    SceneObject& box() {
        if (!box_) box_ = &fw.object("Box");
        return *box_;
    }
    Transform& hook() { return fw.object("CRAHOOK").transform(); }
    crate& behaviour() { return *box().get_component<crate>(); }
    bool box_on() { return box().get_component<CollisionBox>()->enabled(); }
    // Moves in equal steps with a frame after each, so that touches on the way are noticed. With
    // 30 frames from y = 8 to 3.4 the hook sinks about 0.153 a frame.
    void move_hook_to(const Vec3& p, int frames = 30) {
        const Vec3 from = hook().position();
        for (int i = 1; i <= frames; ++i) {
            hook().set_position(from + (p - from) * (static_cast<float>(i) / frames));
            fw.frames(1);
        }
    }
    // Lowers the hook a little each frame until the crate lets go of it.
    void lower_until_landed() {
        // The bound stops a crate that never lands from hanging the test: 400 steps of 0.02 are 8
        // units, more than the 6 the hook starts from. The caller then asserts that the parent is
        // gone.
        for (int i = 0; i < 400 && box().parent(); ++i) {
            hook().move(Vec3(0, -0.02f, 0), Space::world);
            fw.frames(1);
        }
    }
};

TEST_P(CrateCarry, IsPickedUpHeldInPoseAndSetDownAboveTheContact) {
    const CrateCase& c = GetParam();
    ASSERT_TRUE(fw.load(crate_scene(c.tag, c.own_body)));
    fw.frames(1);
    EXPECT_TRUE(behaviour().canBePlaced);
    move_hook_to(Vec3(0, 3.4f, 0));
    ASSERT_EQ(box().parent(), &fw.object("CRAHOOK"));
    EXPECT_FALSE(behaviour().canBePlaced);
    EXPECT_FALSE(box_on());
    PhysicsBody* body = box().get_component<PhysicsBody>();
    // A box without a body is given one while carried, frozen on all axes. It is gone again a
    // frame after the landing, which is checked further down.
    if (!c.own_body) {
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->freeze_position(), (std::array<bool, 3>{true, true, true}));
        EXPECT_EQ(body->freeze_rotation(), (std::array<bool, 3>{true, true, true}));
    }
    // Carried: at the hook, in the fixed pose, wherever the hook goes.
    move_hook_to(Vec3(5, 6, -3));
    EXPECT_NEAR(glm::length(box().transform().position() - hook().position()), 0.0f, 1e-4f);
    const Quat want = quat_from_euler(c.carried_euler);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(box().transform().local_rotation(), want)), 1.0f, 1e-5f);

    // Within the pause a touch of the ground changes nothing.
    move_hook_to(Vec3(5, 0.3f, -3), 10);
    EXPECT_EQ(box().parent(), &fw.object("CRAHOOK"));
    move_hook_to(Vec3(5, 6, -3), 10);
    fw.seconds(2);
    EXPECT_TRUE(behaviour().canBePlaced);
    EXPECT_TRUE(box_on());
    EXPECT_EQ(box().parent(), &fw.object("CRAHOOK"));  // its collider back on inside the hook

    lower_until_landed();
    ASSERT_EQ(box().parent(), nullptr);
    GroundTouchNote& note = *box().get_component<GroundTouchNote>();
    ASSERT_GE(note.touches, 1);
    EXPECT_NEAR(note.point.y, 0.0f, 0.05f);
    // The comparison is exact: the height has to be added to the very contact point that the note
    // recorded, not to a nearby one.
    EXPECT_EQ(box().transform().position(), note.point + Vec3(0, c.landing_height, 0));
    const Vec3 e = box().transform().euler_angles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 180.0f, 1e-3f);
    // Landing starts a pause of its own, so the flag is false again until the 2.1 seconds below
    // have run.
    EXPECT_FALSE(behaviour().canBePlaced);
    fw.frames(1);
    EXPECT_EQ(box().get_component<PhysicsBody>() != nullptr, c.own_body);
    fw.seconds(2.1);
    EXPECT_TRUE(behaviour().canBePlaced);
}

INSTANTIATE_TEST_SUITE_P(
    Yard, CrateCarry,
    ::testing::Values(CrateCase{"crate", "crate", true, Vec3(90, 0, 180), crate::crate_landing_height},
                      CrateCase{"container", "container", false, Vec3(0, 90, 270), crate::container_landing_height}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Crate, ALandedCrateTouchedByTheHookWithinTwoSecondsStaysDown) {
    test::FixtureWorld fw;
    ASSERT_TRUE(fw.load(crate_scene("crate", true)));
    fw.frames(1);
    SceneObject& box = fw.object("Box");
    box.get_component<crate>()->canBePlaced = false;  // as just after a landing
    fw.object("CRAHOOK").transform().set_position(Vec3(0, 3.4f, 0));
    fw.frames(3);
    EXPECT_EQ(box.parent(), nullptr);
    // A hook-less trigger never picks it up.
    fw.object("CRAHOOK").transform().set_position(Vec3(3, 8, 2));
    fw.frames(3);
    // Only the hook behaviour goes; the object with its name and trigger sphere stays. The flag is
    // set back to true next, so a refusal can come only from the missing behaviour.
    fw.world().destroy_now(*fw.object("CRAHOOK").get_component<hook>());
    box.get_component<crate>()->canBePlaced = true;
    fw.object("CRAHOOK").transform().set_position(Vec3(0, 3.4f, 0));
    fw.frames(3);
    EXPECT_EQ(box.parent(), nullptr);
}

}  // namespace
}  // namespace crane
