// A piece hanging under a kinematic hook takes part in the hook's contacts: what it
// touches is told to the hook's behaviours, as the grab behaviours of the bridge need.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/physics_body.h"
#include "tests/engine/physics/physics_test_support.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

using Lines = std::vector<std::string>;


bool heard(const ContactRecorder& r, const std::string& line) {
    const auto l = r.kinds_and_names();
    return std::find(l.begin(), l.end(), line) != l.end();
}

// Moves the hook in a straight line, one physics step per stride.
void move_hook(FixtureWorld& fw, const Vec3& to, int strides) {
    Transform& t = fw.object("Crane/Hook").transform();
    const Vec3 from = t.position();
    for (int i = 1; i <= strides; ++i) {
        t.set_position(from + (to - from) * (static_cast<float>(i) / static_cast<float>(strides)));
        step(fw);
    }
}

TEST(HookContacts, AHangingPieceReachingATriggerIsReportedToTheHook) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(fixture_scene("hook_and_target.json")));
    // Hang the free piece below the hook, as a grab does.
    SceneObject& piece = fw.object("FreePiece");
    piece.set_parent(&fw.object("Crane/Hook"));
    piece.transform().set_local_position(Vec3(0, -1.5f, 0));
    step(fw);
    EXPECT_EQ(piece.get_component<CollisionBox>()->attached_body(),
              fw.object("Crane/Hook").get_component<PhysicsBody>());
    recorder(fw, "Crane/Hook").lines.clear();

    // Over the target, then down until the piece (not the hook's own sphere) meets it.
    move_hook(fw, Vec3(10, 10, 0), 10);
    move_hook(fw, Vec3(10, 4.2f, 0), 20);
    EXPECT_TRUE(heard(recorder(fw, "Crane/Hook"), "trigger_enter Target"));
    EXPECT_TRUE(heard(recorder(fw, "Target"), "trigger_enter FreePiece"));
    EXPECT_TRUE(heard(recorder(fw, "Crane/Hook/FreePiece"), "trigger_enter Target"));
    // The hook's own trigger is still 1.7 above the target's top.
    EXPECT_FALSE(heard(recorder(fw, "Target"), "trigger_enter Hook"));
}

TEST(HookContacts, APieceGrabbedInsideATriggerCallbackCountsForTheHookFromTheNextStep) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(fixture_scene("hook_and_target.json")));
    ContactRecorder& hook = recorder(fw, "Crane/Hook");
    int grabs = 0;
    hook.action = [&](ContactRecorder& self, const std::string& kind, Collider& other) {
        if (kind != "trigger_enter" || other.object().name() != "FreePiece") return;
        ++grabs;
        SceneObject& piece = other.object();
        piece.set_parent(&self.object());
        piece.transform().set_local_position(Vec3(0, -1.5f, 0));
        piece.set_layer(0);
    };
    // Down onto the free piece: the grab happens inside the hook's callback.
    move_hook(fw, Vec3(0, 8.9f, 0), 5);
    EXPECT_EQ(grabs, 1);
    step(fw);
    // Now part of the hook's body; the pair of the two is over.
    EXPECT_NE(fw.world().find_path("Crane/Hook/FreePiece"), nullptr);
    EXPECT_TRUE(heard(hook, "trigger_exit FreePiece"));
    hook.lines.clear();
    move_hook(fw, Vec3(10, 10, 0), 10);
    move_hook(fw, Vec3(10, 4.2f, 0), 20);
    EXPECT_TRUE(heard(hook, "trigger_enter Target"));
    EXPECT_EQ(grabs, 1);
}

TEST(HookContacts, ABodyAddedToAnObjectWithCollidersTakesThemAlong) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Ground", "components": [{"type": "CollisionBox", "size": [20, 1, 20]}]},
        {"name": "Crate", "position": [0, 5, 0], "components": [{"type": "CollisionBox"}],
         "children": [{"name": "Lid", "position": [0, 0.75, 0], "components": [{"type": "CollisionBox", "size": [1, 0.5, 1]}]}]}
    ]})"));
    step(fw, 10);
    EXPECT_FLOAT_EQ(fw.object("Crate").transform().position().y, 5.0f);  // static: stays
    auto& body = fw.object("Crate").add_component<PhysicsBody>();
    EXPECT_EQ(fw.object("Crate/Lid").get_component<CollisionBox>()->attached_body(), &body);
    fw.seconds(3);
    // Resting on its lower box; the lid rides along.
    EXPECT_NEAR(fw.object("Crate").transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(fw.object("Crate/Lid").transform().position().y, 1.75f, 0.03f);
    // Without the body they are static again, where they stand.
    fw.world().destroy_now(body);
    EXPECT_EQ(fw.object("Crate/Lid").get_component<CollisionBox>()->attached_body(), nullptr);
    const float y = fw.object("Crate").transform().position().y;
    fw.seconds(1);
    EXPECT_FLOAT_EQ(fw.object("Crate").transform().position().y, y);
    EXPECT_EQ(physics(fw).body_count(), 0u);
    EXPECT_EQ(physics(fw).collider_count(), 3u);
}

}  // namespace
}  // namespace crane::test
