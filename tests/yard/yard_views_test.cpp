// Both yards' shipped play scenes: every camera view keeps the hook and the load it is
// over in the picture, wherever the hook hangs, and the goal line says what the level
// wants from its first frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/game_profile.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"
#include "tests/harness/fixture_world.h"
#include "yard/level_info.h"
#include "yard/main.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// One row of the test matrix. The name picks the game profile to load and the hook is the scene
// object looked up by name, so both must match the shipped assets exactly. classic_level goes into
// LevelInfo::level_id before the scene loads.
struct Game {
    const char* name;
    const char* hook;
    int classic_level;  // 0: the newer yard's first level
};
const Game games[] = {{"yard", "Hook", 0}, {"yard-classic", "CRAHOOK", 2}};

// LevelInfo is static and outlives a test's world, so it is reset both before and after each case.
// Without that, the level id set by one case would still be there for the next.
class YardPlay : public ::testing::TestWithParam<Game> {
protected:
    YardPlay() { LevelInfo::reset(); }
    ~YardPlay() override { LevelInfo::reset(); }

    // Brings scene 1 to a running level. The profile, screen size, physics system and level id are
    // all set before the load, so the scene's first frame already runs with them. An ASSERT here
    // returns only from this function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void start(int classic_level) {
        auto profile = load_game_profile(GetParam().name, test::source_dir() / "assets");
        ASSERT_TRUE(profile.ok) << profile.error;
        w.world().set_profile(std::move(profile.profile));
        w.world().set_screen_size(1280, 720);
        w.world().system<PhysicsWorld>();
        LevelInfo::level_id = classic_level;
        const LoadResult r = w.world().load_scene_now(1);
        ASSERT_TRUE(r.ok) << r.error;
        w.frames(1);
        main().Pause();  // as the tutorial's start button does
        w.seconds(1);
    }
    // Dereferences the lookup unchecked, so it may be used only once start has loaded a play
    // scene.
    Main& main() { return *w.world().find_component<Main>(); }
    // The container nearest the hook: the one waiting for it.
    SceneObject* load() {
        // Stays null when nothing carries the tag, so callers check it. On a tie the container
        // found first is kept.
        SceneObject* best = nullptr;
        const Vec3 h = w.object(GetParam().hook).transform().position();
        for (SceneObject* o : w.world().find_all_with_tag("Container"))
            if (!best || glm::distance(o->transform().position(), h) < glm::distance(best->transform().position(), h))
                best = o;
        return best;
    }
    // Inside the main camera's picture, a little in from its edges.
    ::testing::AssertionResult in_view(const Vec3& p) {
        const Camera* camera = Camera::find_main(w.world());
        if (!camera) return ::testing::AssertionFailure() << "no main camera";
        const Transform& t = camera->transform();
        // Undoing the camera's position and rotation puts the point in camera space, where +z is
        // forward and y / z compares directly with the tangent of the half angle. At a 60 degree
        // field of view, up is 0.577 * 0.95 = 0.548 and across is 0.975.
        const Vec3 v = glm::inverse(t.rotation()) * (p - t.position());
        const float up = std::tan(camera->field_of_view() * 0.5f * 3.14159265f / 180.0f) * 0.95f;
        const float across = up * 1280.0f / 720.0f;
        // The depth test comes first: a point behind the camera would otherwise pass with its
        // signs cancelled, and one at zero depth would divide by zero.
        if (v.z > 0.3f && std::abs(v.y / v.z) < up && std::abs(v.x / v.z) < across) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "at (" << v.x << ", " << v.y << ", " << v.z << ") from the camera";
    }

    test::FixtureWorld w;
};

TEST_P(YardPlay, EveryCameraViewShowsTheHookAndItsLoad) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam().classic_level));
    // The view loop is bounded by this size, so an empty list would let the test pass without
    // looking at anything.
    ASSERT_GE(main().cameraPositions.size(), 3u) << "an overview, the cab's view and one following the hook";
    // As the level leaves it, raised to the top as a held slider raises it (the operator
    // keeps it under its holder), and lowered onto what is under it.
    const auto raise = [&] {
        // Pushes the target up a little each frame and stops at the first frame in which the hook
        // gains no height. The 1800 frames are only a bound; running out of them shows up in the
        // height check below.
        for (int i = 0; i < 60 * 30; ++i) {
            const float was = main().hook->position().y;
            main().hook_y += 1.0f / main().hookAntiSensivity;
            w.frames(1);
            if (main().hook->position().y <= was) break;
        }
        EXPECT_NEAR(main().hook->position().y, main().hook_holder->position().y - main().hookYOffset, 0.05f);
    };
    // Sets the target height in one go, adding minContainerY while the bucket is filled, then
    // gives the hook a second to get there.
    const auto lower = [&] {
        main().hook_y = main().minHookY + (main().bucket_filled ? main().minContainerY : 0.0f);
        w.seconds(1);
    };
    // The order matters: the steps run one after another in the same world, so the hook is lowered
    // from the top where raising left it.
    const std::pair<const char*, std::function<void()>> heights[] = {
        {"as it starts", [] {}}, {"raised", raise}, {"lowered", lower}};
    for (const auto& [name, move_hook] : heights) {
        move_hook();
        for (std::size_t view = 0; view < main().cameraPositions.size(); ++view) {
            SCOPED_TRACE(std::string(name) + ", view " + std::to_string(main().current_cam_pos));
            // Positions are read only after these frames, so the camera can answer the last view
            // change. The container is looked up again each time because the nearest one can
            // change as the hook moves.
            w.frames(3);
            SceneObject* container = load();
            ASSERT_NE(container, nullptr);
            EXPECT_TRUE(in_view(w.object(GetParam().hook).transform().position())) << "the hook";
            EXPECT_TRUE(in_view(container->transform().position())) << "the load";
            main().Cam();
        }
    }
}

TEST_P(YardPlay, TheGoalLineSaysWhatTheLevelWantsAndHowManyAreLeft) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam().classic_level));
    const std::string goal = w.object("UI/Goal").get_component<ui::Text>()->text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The total is left open because it depends on the level.
    EXPECT_EQ(goal.rfind("Set each container on the green place: 0 of ", 0), 0u) << goal;
    EXPECT_NE(goal.find(" delivered"), std::string::npos) << goal;
}

TEST_P(YardPlay, TheCuesAreDrawingsThatNoRayTriggerOrBodySees) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam().classic_level));
    std::vector<SceneObject*> all{&w.object("HookCues")};
    // Collects the whole tree under HookCues breadth first while the vector grows. It has to go by
    // index, since push_back may reallocate and invalidate iterators.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (const auto& child : all[i]->children()) all.push_back(child.get());
    // Guards the loop below against passing on a nearly empty tree.
    EXPECT_GT(all.size(), 10u);
    for (const SceneObject* o : all) {
        SCOPED_TRACE(o->path());
        EXPECT_TRUE(o->get_components<Collider>().empty());
        EXPECT_EQ(o->get_component<PhysicsBody>(), nullptr);
        EXPECT_TRUE(o->tag().empty() || o->tag() == "Untagged") << o->tag();
        EXPECT_EQ(o->layer(), 0);
    }
}

// Stands outside the fixture because it needs level 1 and checks the text without calling Pause
// first. It therefore resets LevelInfo itself.
TEST(YardClassicPlay, TheDigLevelsGoalCountsTheLoads) {
    test::FixtureWorld w;
    auto profile = load_game_profile("yard-classic", test::source_dir() / "assets");
    ASSERT_TRUE(profile.ok) << profile.error;
    w.world().set_profile(std::move(profile.profile));
    w.world().set_screen_size(1280, 720);
    LevelInfo::reset();
    LevelInfo::level_id = 1;
    ASSERT_TRUE(w.world().load_scene_now(1).ok);
    w.frames(2);
    EXPECT_EQ(w.object("UI/Goal").get_component<ui::Text>()->text,
              "Dig and empty the bucket into the truck: 0 of 1 loads dug");
    LevelInfo::reset();
}

// GoogleTest allows only letters, digits and underscores in parameter names, so the hyphen in
// "yard-classic" rules out using the profile name directly.
INSTANTIATE_TEST_SUITE_P(Yards, YardPlay, ::testing::ValuesIn(games),
                         [](const auto& param_info) { return std::string(param_info.param.name) == "yard" ? "Yard" : "Classic"; });

}  // namespace
}  // namespace crane
