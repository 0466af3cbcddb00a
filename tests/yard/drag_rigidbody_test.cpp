// Tap-to-hang: a tap hangs the body from a new anchor one unit above it, the next lets
// it go, nudged 0.1 along its own up axis, and it falls.
#include <gtest/gtest.h>

#include "engine/physics/joint.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "tests/harness/fixture_world.h"
#include "yard/drag_rigidbody.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

// The ground's top is at y = 0 and the box hangs at y = 10, so there is a long fall to tell held
// from released. The rotation is pasted in as JSON text, brackets included.
std::string tap_scene(const char* rotation) {
    return std::string(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "CollisionBox", "size": [40, 1, 40]}]},
        {"name": "Box", "position": [2, 10, 0], "rotation": )") +
           rotation + R"(, "components": [
            {"type": "PhysicsBody", "drag": 1, "angular_drag": 5}, {"type": "CollisionBox", "size": [0.5, 0.5, 0.5]},
            {"type": "BallJoint"}, {"type": "DragRigidbody"}]}
    ]})";
}

struct TapCase {
    const char* name;
    const char* rotation;
    // A tenth of the body's own up axis, turned into world axes. A turn of 90 degrees about z
    // takes up from (0, 1, 0) to (-1, 0, 0), so the nudge is (-0.1, 0, 0).
    Vec3 nudge;  // world
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapToHang : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapToHang, TwoTapsHangTheBodyThenLetItFallNudgedAlongItsUp) {
    const TapCase& c = GetParam();
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(tap_scene(c.rotation)));
    // Held by its joint to the world until tapped.
    fw.frames(3);
    SceneObject& box = fw.object("Box");
    DragRigidbody& drag = *box.get_component<DragRigidbody>();
    PhysicsWorld& physics = fw.world().system<PhysicsWorld>();
    // Taken before the tap, since the anchor's place is derived from where the body was at that
    // moment.
    const Vec3 tapped_at = box.transform().position();

    physics.press_object(box);
    EXPECT_TRUE(drag.isAttached);
    SceneObject* anchor = fw.world().find_object("Attachment Point");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(drag.jointTrans.get(), &anchor->transform());
    EXPECT_TRUE(anchor->get_component<PhysicsBody>()->is_kinematic());
    // The unit is added along the world's y axis even when the body lies on its side, unlike the
    // nudge at release.
    EXPECT_EQ(anchor->transform().position(), tapped_at + Vec3(0, 1, 0));
    EXPECT_EQ(box.get_component<Joint>()->connected_body(), anchor->get_component<PhysicsBody>());
    // It hangs: a unit below the anchor, which stays where it was made.
    fw.seconds(2);
    EXPECT_NEAR(glm::length(box.transform().position() - anchor->transform().position()), 1.0f, 0.02f);
    EXPECT_EQ(anchor->transform().position(), tapped_at + Vec3(0, 1, 0));

    // Read again just before the second tap, because the body may have shifted a little while
    // hanging.
    const Vec3 released_at = box.transform().position();
    physics.press_object(box);
    EXPECT_FALSE(drag.isAttached);
    // Checked before any frame is stepped, so that the fall does not mix with the nudge.
    EXPECT_NEAR(glm::length(box.transform().position() - (released_at + c.nudge)), 0.0f, 1e-4f);
    // A frame is allowed for the anchor to go. After it neither the search by name nor the handle
    // in drag may find it.
    fw.frames(1);
    EXPECT_EQ(fw.world().find_object("Attachment Point"), nullptr);
    EXPECT_FALSE(drag.jointTrans);
    // Nothing holds it any more.
    fw.seconds(2);
    // The joint component stays on the body but no longer holds it. From y = 10 it must have
    // dropped below 1 within the 2 seconds.
    EXPECT_FALSE(box.get_component<Joint>()->is_holding());
    EXPECT_LT(box.transform().position().y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Yard, TapToHang,
                         ::testing::Values(TapCase{"upright", "[0, 0, 0]", Vec3(0, 0.1f, 0)},
                                           // Up turned to -x.
                                           TapCase{"on_its_side", "[0, 0, 90]", Vec3(-0.1f, 0, 0)}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TapToHangRelease, AnAnchorAlreadyGoneOnlyFlipsTheState) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(tap_scene("[0, 0, 0]")));
    fw.frames(1);
    SceneObject& box = fw.object("Box");
    PhysicsWorld& physics = fw.world().system<PhysicsWorld>();
    physics.press_object(box);
    // Removed at once and from outside, so the body still counts as attached when the next tap
    // comes. That tap clears the flag without the nudge, hence the exact comparison of positions.
    fw.world().destroy_now(*fw.world().find_object("Attachment Point"));
    const Vec3 before = box.transform().position();
    physics.press_object(box);
    EXPECT_FALSE(box.get_component<DragRigidbody>()->isAttached);
    EXPECT_EQ(box.transform().position(), before);
    // Each hanging makes a new anchor.
    physics.press_object(box);
    // The third tap hangs it again, which shows that losing an anchor does not block later ones.
    EXPECT_NE(fw.world().find_object("Attachment Point"), nullptr);
}

}  // namespace
}  // namespace crane::test
