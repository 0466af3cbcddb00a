// The older yard's shipped play scene: each chosen level lays out its own objects (dig
// places and truck, crates, loads to hang, the stormy ship and sky), the scene's shared
// objects are made, and nothing complains.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/camera.h"
#include "engine/core/game_profile.h"
#include "engine/physics/physics_world.h"
#include "engine/core/world.h"
#include "menus/game_manager.h"
#include "tests/harness/fixture_world.h"
#include "engine/ui/ui_system.h"
#include "yard/crane.h"
#include "yard/crate.h"
#include "yard/joystick.h"
#include "yard/dig_place.h"
#include "yard/drag_rigidbody.h"
#include "yard/level_info.h"
#include "yard/sway_ship.h"
#include "yard/terrain_deformer.h"
#include "yard/truck.h"

namespace crane {
// Loads the shipped play scene of the "yard-classic" profile with a chosen level and checks what
// is active in it. The level travels through the static LevelInfo, which has to be set before the
// scene loads. One test walks through ten levels and counts objects by component type. The others
// play a single level and try the shared objects, the hook taking a crate, taps on a hanging load,
// and the crane and slewing pad components.
inline namespace CRANE_UNIT_ID {

class YardClassicScene : public ::testing::Test {
protected:
    // The profile has to be in place before play() loads a scene. LevelInfo is static and outlives
    // a test, so it is reset here and again in the destructor to keep one test's level from
    // reaching the next.
    YardClassicScene() {
        auto profile = load_game_profile("yard-classic", test::source_dir() / "assets");
        EXPECT_TRUE(profile.ok) << profile.error;
        w.world().set_profile(std::move(profile.profile));
        w.world().set_screen_size(1280, 720);
        LevelInfo::reset();
    }
    ~YardClassicScene() override { LevelInfo::reset(); }

    // Sets the level first, because the scene picks its layout from it, then runs a frame so that
    // the layout has taken effect before a test looks. The result is returned so that callers can
    // stop with ASSERT_TRUE.
    bool play(int level) {
        LevelInfo::level_id = level;
        const LoadResult r = w.world().load_scene_now(1);
        EXPECT_TRUE(r.ok) << r.error;
        w.frames(1);
        return r.ok;
    }
    // Counts components whose object is active together with its parents. The groups of the other
    // levels hold the same types but are switched off, so their own flags alone would not tell
    // them apart.
    template <class T>
    int active_count() {
        int n = 0;
        for (T* c : w.world().template find_components<T>())
            if (c->object().active_in_hierarchy()) ++n;
        return n;
    }

    test::FixtureWorld w;
};

TEST_F(YardClassicScene, EachLevelLaysOutItsOwnObjects) {
    // The dig_places number also serves as the expected count of trucks and deformable terrains,
    // since a level has these three together or not at all.
    struct Case {
        int level;
        int dig_places;
        bool bricks;
        int crates;
        int hangable;
        bool storm;
    } cases[] = {{1, 1, false, 0, 0, false}, {2, 0, false, 2, 0, false}, {3, 0, false, 2, 0, false},
                 {4, 1, true, 0, 0, false},  {5, 1, false, 0, 0, false}, {6, 0, false, 0, 2, false},
                 {7, 0, false, 0, 0, true},  {8, 0, false, 0, 0, true},  {9, 0, false, 3, 0, false},
                 {10, 0, false, 0, 2, false}};
    // The levels are loaded one after another into the same world, so something left over shows up
    // too: level 9 must have its calm sky back after the storm of level 8.
    for (const Case& c : cases) {
        ASSERT_TRUE(play(c.level));
        const std::string n = std::to_string(c.level);
        for (int other = 1; other <= 10; ++other)
            EXPECT_EQ(w.object("Levels/Level" + std::to_string(other)).active_self(), other == c.level) << n;
        EXPECT_EQ(active_count<DigPlace>(), c.dig_places) << n;
        EXPECT_EQ(active_count<truck>(), c.dig_places) << n;
        EXPECT_EQ(active_count<TerrainDeformer>(), c.dig_places) << n;
        // The paths are looked up only on levels that have a dig place. Dig place and truck must
        // agree about bricks, which only level 4 uses.
        if (c.dig_places) {
            EXPECT_EQ(w.object("Levels/Level" + n + "/DigPlace").get_component<DigPlace>()->bricks, c.bricks) << n;
            EXPECT_EQ(w.object("Levels/Level" + n + "/Truck").get_component<truck>()->bricks, c.bricks) << n;
        }
        EXPECT_EQ(active_count<crate>(), c.crates) << n;
        EXPECT_EQ(active_count<DragRigidbody>(), c.hangable) << n;
        // The Ship object and its SwayShip component are checked separately, because either could
        // be on without the other.
        EXPECT_EQ(w.object("Ship").active_self(), c.storm) << n;
        EXPECT_EQ(w.object("Ship").get_component<SwayShip>()->enabled(), c.storm) << n;
        EXPECT_EQ(w.world().sky_material().name, c.storm ? "SkyStorm" : "SkyCalm") << n;
    }
}

TEST_F(YardClassicScene, MakesItsSharedObjectsCarriesCratesUnderTheCraneHookAndComplainsOfNothing) {
    ASSERT_TRUE(play(2));
    EXPECT_TRUE(w.world().find_path("Windsock"));
    EXPECT_FALSE(w.world().find_path("InitScene"));
    EXPECT_TRUE(w.world().find_path("CRAHOOK"));
    EXPECT_FALSE(w.world().find_path("Hook"));
    EXPECT_TRUE(w.world().find_component<GameManager>());
    for (const char* b : {"PauseButton", "ResumeButton", "RestartButton", "MenuButton"})
        EXPECT_TRUE(w.world().find_path(std::string("GameManager/GameButtons/") + b)) << b;
    // Anything above info level fails the test unless it contains "Loaded Level: ", the one
    // message accepted at another level.
    for (const auto& line : w.log().lines())
        if (line.level != LogLevel::info) {
            EXPECT_NE(line.text.find("Loaded Level: "), std::string::npos) << line.text;
        }
}

TEST_F(YardClassicScene, ACrateTouchedByTheLoweredHookRidesUnderIt) {
    ASSERT_TRUE(play(2));
    // The wait below is counted in game time, so the clock must be running.
    w.world().set_time_scale(1);
    // Fresh crates wait their pause before the hook may take them.
    w.seconds(crate::pause_seconds + 0.5);
    // Landed on the yard's ground, it stands on its own, out of its level's group.
    SceneObject* found = w.world().find_object("Crate0");
    ASSERT_TRUE(found);
    SceneObject& box = *found;
    SceneObject& hook_object = w.object("CRAHOOK");
    // The crate is put at the hook directly instead of lowering the crane onto it; the following
    // frames give the contact time to be noticed.
    box.transform().set_position(hook_object.transform().position());
    w.frames(3);
    EXPECT_EQ(box.parent(), &hook_object);
    // Being a child of the hook is not enough: the crate must also stay at its position.
    EXPECT_LT(glm::distance(box.transform().position(), hook_object.transform().position()), 0.01f);
}

// Where on screen a tap lands on the object, found as a player's eye would: by looking.
std::optional<Vec2> screen_point_on(World& world, const SceneObject& target) {
    const Camera* cam = Camera::find_main(world);
    if (!cam) return std::nullopt;
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    // The grid covers the 1280 by 720 screen set by the fixture in steps of 8 pixels, at most 160
    // * 90 = 14400 rays. A target narrower than 8 pixels could slip between them.
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8) {
            const Vec2 at(static_cast<float>(x), static_cast<float>(y));
            const Ray ray = cam->screen_point_to_ray(at);
            const auto hit = physics.ray_cast(ray.origin, ray.direction, cam->far_plane() - cam->near_plane());
            // The ray must hit the target itself, so a point where something else is in the way
            // does not count.
            if (hit && hit->object.get() == &target) return at;
        }
    return std::nullopt;
}

TEST_F(YardClassicScene, ATapOnALooseLoadHangsItAndTheNextLetsItGo) {
    ASSERT_TRUE(play(6));
    w.world().set_time_scale(1);
    w.frames(3);
    SceneObject& load = w.object("Levels/Level6/Load0");
    const auto at = screen_point_on(w.world(), load);
    ASSERT_TRUE(at) << "the load is not in the camera's view";
    PhysicsWorld& physics = w.world().system<PhysicsWorld>();
    EXPECT_EQ(physics.press_at_screen(*at), &load);
    EXPECT_TRUE(load.get_component<DragRigidbody>()->isAttached);
    EXPECT_TRUE(w.world().find_object("Attachment Point"));
    w.frames(30);
    // The same screen point is pressed again after 30 frames, so this also needs the hanging load
    // to have stayed under the finger.
    EXPECT_EQ(physics.press_at_screen(*at), &load);
    EXPECT_FALSE(load.get_component<DragRigidbody>()->isAttached);
}

// The older holders stand where a player meets them: the crane carries its camera poses,
// and the slewing pad's drag control notes a press beside the knob, which stays put.
TEST_F(YardClassicScene, TheOlderHoldersStandOnTheCraneAndTheSlewingPad) {
    ASSERT_TRUE(play(1));
    SceneObject* crane = w.world().find_path("Crane");
    ASSERT_NE(crane, nullptr);
    const Crane* holder = crane->get_component<Crane>();
    ASSERT_NE(holder, nullptr);
    // Positions and rotations are kept in two separate lists, so each camera pose needs an entry
    // in both.
    EXPECT_EQ(holder->cam_poses.size(), holder->cam_rotes.size());
    auto& ui = w.world().system<ui::UiSystem>();
    // The three calls use the same pointer id, which makes them one gesture: press, move by 5
    // pixels each way, release.
    ui.pointer_down(0, {80, 100});
    ui.pointer_drag(0, {85, 105});
    ui.pointer_up(0, {85, 105});
    w.frames(1);
    EXPECT_TRUE(w.log().contains(LogLevel::info, "OnPointerDown"));
    EXPECT_TRUE(w.log().contains(LogLevel::info, "OnDrag"));
    // The doubled "On" is part of the logged text and has to match it.
    EXPECT_TRUE(w.log().contains(LogLevel::info, "OnOnPointerUp"));
    const Joystick* stick = w.world().find_component<Joystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_FALSE(stick->isPressed);
}

}  // namespace
}  // namespace crane
