// The cues a player reads the yard by: the plumb line and its ring under the hook, the
// outline on the container the hook would take, the glow on the drop place under the
// load, and the goal line's count. A small cargo level with the cue objects added.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "tests/yard/cargo_world.h"
#include "yard/goal_line.h"
#include "yard/hook_guide.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

struct CuesLevel : ::testing::Test {
    CargoWorld w;
    void SetUp() override {
        ASSERT_TRUE(w.load_level("cues_level.json"));
        w.controller().startPosition = 2;
        w.frames(1);
        w.world().set_time_scale(1);
        w.frames(2);
    }
    HookGuide& guide() { return *w.object("HookCues").get_component<HookGuide>(); }
    SceneObject& cue(const char* name) { return w.object(std::string("HookCues/") + name); }
    std::string goal() { return w.object("UI/Goal").get_component<ui::Text>()->text; }
    // Holds a container as the hook holds it: on the hook, the crane loaded.
    void carry(SceneObject& load, const Vec3& at) {
        auto* body = load.get_component<PhysicsBody>();
        body->set_kinematic(true);
        load.transform().set_position(at);
        w.the_hook().container = load.get_component<Container>();
        w.main().bucket_filled = true;
        w.frames(1);
    }
};

TEST_F(CuesLevel, TheRingLiesOnTheRoofUnderTheHookAndTheContainerThereIsOutlined) {
    SceneObject* load = w.waiting_container();
    ASSERT_NE(load, nullptr);
    const Vec3 hook_at = w.object("Hook").transform().position();
    // The waiting container stands straight under the hook: 2 high, on the ground at 0.
    load->transform().set_position(Vec3(hook_at.x, 1.0f, hook_at.z));
    w.frames(2);
    EXPECT_NEAR(guide().ground_point().y, 2.0f, 0.05f) << "the ring is not on the roof";
    EXPECT_TRUE(cue("TakeMark").active_self());
    EXPECT_NEAR(cue("TakeMark").transform().position().x, hook_at.x, 0.05f);
    EXPECT_NEAR(cue("TakeMark").transform().position().y, 2.0f, 0.1f);
    EXPECT_TRUE(cue("GroundRing").active_self());
    EXPECT_NEAR(cue("GroundRing").transform().position().y, 2.0f, 0.2f);
    // The line hangs from under the hook down to the ring.
    const Transform& line = cue("PlumbLine").transform();
    EXPECT_NEAR(line.position().y - line.local_scale().y, 2.0f, 0.05f);

    // Moved away, the ring is on the ground and nothing is outlined.
    load->transform().set_position(Vec3(hook_at.x + 6, 1.0f, hook_at.z));
    w.frames(2);
    EXPECT_NEAR(guide().ground_point().y, 0.0f, 0.05f) << "the ring is not on the ground";
    EXPECT_FALSE(cue("TakeMark").active_self());
}

TEST_F(CuesLevel, TheDropPlaceGlowsOnlyWhileTheLoadHangsOverIt) {
    SceneObject* load = w.waiting_container();
    ASSERT_NE(load, nullptr);
    const Vec3 open_place = w.drop(2).transform().position();
    struct Case {
        const char* where;
        Vec3 at;
        bool glows;
    };
    const Case cases[] = {
        {"high over the open place", open_place + Vec3(0, 8, 0), true},
        {"a little off its middle", open_place + Vec3(0.8f, 8, 0), true},
        {"beside it", open_place + Vec3(3, 8, 0), false},
        {"over a place that is not open", w.drop(3).transform().position() + Vec3(0, 8, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        carry(*load, c.at);
        EXPECT_EQ(cue("DropMark").active_self(), c.glows);
        if (c.glows) {
            EXPECT_NEAR(glm::distance(cue("DropMark").transform().position(), open_place), 0.03f, 0.01f);
        }
        // Carrying, the container under the hook is never the one to take.
        EXPECT_FALSE(cue("TakeMark").active_self());
    }
    // Not carried (delivered or dropped), nothing glows.
    w.main().bucket_filled = false;
    w.frames(1);
    EXPECT_FALSE(cue("DropMark").active_self());
}

TEST_F(CuesLevel, TheCuesAreSeenByNoRayAndNoTrigger) {
    // Straight over the ring: the floor under the hook is still the ground.
    w.frames(2);
    EXPECT_NEAR(w.main().minHookY, 0.0f, 0.01f);
    std::vector<SceneObject*> all{&w.object("HookCues")};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (const auto& child : all[i]->children()) all.push_back(child.get());
    for (SceneObject* o : all) {
        SCOPED_TRACE(o->path());
        EXPECT_TRUE(o->get_components<Collider>().empty());
        EXPECT_TRUE(o->tag().empty() || o->tag() == "Untagged");
        EXPECT_EQ(o->layer(), 0);
    }
}

TEST_F(CuesLevel, TheGoalCountsTheContainersThisLevelWants) {
    // Places 0 and 1 were filled by earlier levels: two are left of four.
    EXPECT_EQ(goal(), "Set each container on the green place: 0 of 2 delivered");
    SceneObject* load = w.waiting_container();
    ASSERT_NE(load, nullptr);
    w.drop_into(*load, w.drop(2));
    w.settle(w.drop(2));
    EXPECT_EQ(goal(), "Set each container on the green place: 1 of 2 delivered");
}

}  // namespace
}  // namespace crane::test
