// The yard crane's operator: its start, slewing, luffing, the hook and its floor, the
// engine sound, the sliders easing back, camera mounts, pause and the level's outcome.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/physics/collision_box.h"
#include "tests/yard/crane_world.h"
#include "yard/player_data.h"

namespace crane {
// Runs Main, the crane's operator, through a whole level: start, controls, camera, pause, win,
// loss and the way to the next scene. The crane starts with time frozen and the first Pause() sets
// it going, so the Crane fixture does both before each test. Slewing and luffing advance by
// physics steps, whereas the hook, the sliders' easing and the engine's pitch advance by frames.
// The outcome tests write progress to the store, call Win, Lose or EndLevel, and read back keys,
// panels and scenes.
inline namespace CRANE_UNIT_ID {

using test::CraneWorld;

// Degrees in -180..180.
float signed_degrees(float d) { return d > 180.0f ? d - 360.0f : d; }

// A running crane: started, then unfrozen.
class Crane : public ::testing::Test {
protected:
    // Starting leaves the time scale at 0, and Pause() from there resumes at 1. The check makes
    // sure of it, since a frozen crane would take no steps.
    void SetUp() override {
        ASSERT_TRUE(w.start_crane());
        w.main().Pause();
        ASSERT_EQ(w.world().time_scale(), 1.0);
    }
    Transform& body() { return *w.main().body; }
    Transform& arm() { return *w.main().arm1; }
    Transform& hook() { return *w.main().hook; }
    // Holds the joystick at an input, as a finger would.
    void hold_stick(float x) {
        // Down keeps the knob from easing home. Both the knob and input are set because a frame
        // brings input into line with the knob: with input alone, the value would be lost after
        // the first frame.
        w.joystick().Down();
        w.joystick().transform().set_local_position(Vec3(x, 0, 0));
        w.joystick().input = Vec2(x, 0);
    }
    // A static box on a layer whose top is at y, under the hook.
    SceneObject& platform(float top, int layer) {
        SceneObject& o = w.make("Platform" + std::to_string(top));
        o.set_layer(layer);
        const Vec3 h = hook().position();
        // The box is 1 high and placed by its centre, so a top at 3 needs a centre at 2.5.
        o.transform().set_position(Vec3(h.x, top - 0.5f, h.z));
        o.add_component<CollisionBox>().set_size(Vec3(1, 1, 1));
        return o;
    }
    CraneWorld w;
};

TEST(CraneStart, ReadsTheStoreFreezesTimeMountsTheCameraAndLogsTheLevel) {
    CraneWorld w;
    w.prefs().set_int("Location", 1);
    w.prefs().set_int("LevelCurrent1", 2);
    // Switched off beforehand, so that finding it on later shows that the crane's start did it.
    w.ui().set_multi_touch(false);
    ASSERT_TRUE(w.start_crane());
    Main& m = w.main();
    EXPECT_EQ(m.location, 1);
    EXPECT_EQ(m.currentLevel, 2);
    EXPECT_TRUE(w.log().contains(LogLevel::warning, "Loaded Level: 2 in location 1"));
    EXPECT_EQ(w.world().time_scale(), 0.0);
    EXPECT_TRUE(m.can_dig);
    EXPECT_TRUE(w.ui().multi_touch());
    ASSERT_TRUE(m.crane_sound);
    EXPECT_EQ(&m.crane_sound->object(), &w.object("Crane"));
    // The main camera becomes a child of the first mount with no offset or turn of its own, so it
    // takes the mount's pose and moves with the body.
    Transform& cam = Camera::find_main(w.world())->transform();
    EXPECT_EQ(cam.parent(), &w.object("Crane/Body/CabinView").transform());
    EXPECT_EQ(cam.local_position(), Vec3(0, 0, 0));
    EXPECT_EQ(cam.local_rotation(), Quat(1, 0, 0, 0));
    // The body is authored at -90 about x, which reads back as 270.
    EXPECT_NEAR(m.bodyStartRotation.x, 270.0f, 1e-3f);
    EXPECT_NEAR(m.arm1StartRotation.y, 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m.hook_y, 12.0f);
    // Frozen: the joystick turns nothing until the first Pause().
    w.joystick().input = Vec2(50, 0);
    w.joystick().Down();
    w.joystick().transform().set_local_position(Vec3(50, 0, 0));
    w.frames(10, 0.02);
    EXPECT_EQ(m.body->local_rotation(), quat_from_euler(Vec3(-90, 0, 0)));
}

// The body's reference is cut out of the scene's text while the object itself stays, so the test
// can see that it is not turned. Slewing is given up; the arm and the hook go on working.
TEST(CraneStart, WithoutItsBodyItSaysSoAndTheRestStillWorks) {
    CraneWorld w;
    std::string scene = test::crane_fixture("crane_level.json");
    const std::string body = R"("body": "Crane/Body", )";
    scene.erase(scene.find(body), body.size());
    ASSERT_TRUE(w.load(scene, "game"));
    w.frames(1);
    EXPECT_TRUE(w.log().contains(LogLevel::error, "Crane -> Main -> body OR arm1 OR arm2 are not set!"));
    EXPECT_FLOAT_EQ(w.main().hook_y, 12.0f);
    w.main().Pause();
    w.joystick().Down();
    w.joystick().input = Vec2(50, 0);
    w.main().holder_slider_pressed = true;
    w.arm_slider().set_value(1);
    w.frames(5, 0.02);
    EXPECT_EQ(w.object("Crane/Body").transform().local_rotation(), quat_from_euler(Vec3(-90, 0, 0)));
    // A slider at 1 lowers the arm by 0.1 degrees a step, so five steps take 45 to 44.5.
    EXPECT_NEAR(w.object("Crane/Body/Arm1").transform().local_euler_angles().y, 44.5f, 1e-3f) << "the arm still luffs";
    EXPECT_NEAR(w.object("Hook").transform().position().y, 12.0f, 1e-4f);
}

// The turn in one step is the input over 50, in degrees: 10 gives 0.2 and 100 gives 2. An input of
// 0.005 either way falls in the dead zone and turns nothing.
TEST_F(Crane, TheJoystickSlewsTheBodyAboutItsOwnZByInputOverSensitivityEachStep) {
    struct Case {
        float input;
        float per_step;
    } cases[] = {{10, 0.2f}, {-10, -0.2f}, {0.005f, 0}, {-0.005f, 0}, {100, 2.0f}};
    for (const auto& c : cases) {
        // Back to the start for each case, so that the turns do not add up across cases.
        body().set_local_euler_angles(w.main().bodyStartRotation);
        hold_stick(c.input);
        const long long before = w.physics().step_count();
        w.frames(10, 0.02);
        // Steps are counted rather than taken to be one per frame, so the expected angle fits
        // whatever number really ran.
        const auto steps = static_cast<float>(w.physics().step_count() - before);
        ASSERT_GT(steps, 0);
        // The body stands at x = 270, where Euler angles read back cannot tell y from z:
        // compare rotations.
        const Quat want = quat_from_euler(Vec3(270, 0, c.per_step * steps));
        EXPECT_NEAR(std::abs(glm::dot(body().local_rotation(), want)), 1.0f, 1e-6f) << "input " << c.input;
    }
}

// Each step takes 0.1 x the slider off the angle, kept within 30 and 80: 45 with 0.5 gives 44.95,
// and 79.95 with -1 would give 80.05 but stops at 80. A negative slider therefore raises the arm.
TEST_F(Crane, TheArmSliderLuffsWithinItsLimits) {
    struct Case {
        float start, slider, after_one_step;
    } cases[] = {
        {80, -1, 80},      // already at the top
        {30, 0.5f, 30},    // already at the bottom
        {45, 0.5f, 44.95f},
        {45, -1, 45.1f},
        {45, 0.01f, 45},   // inside the dead zone
        {79.95f, -1, 80},
    };
    // Marks the slider as held; otherwise it would ease towards zero and the values set below
    // would not last.
    w.main().holder_slider_pressed = true;
    for (const auto& c : cases) {
        arm().set_local_euler_angles(Vec3(0, c.start, 0));
        w.arm_slider().set_value(c.slider);
        const long long before = w.physics().step_count();
        w.frames(1, 0.02);
        // The expected angles are for exactly one step, so any other number has to stop the test.
        ASSERT_EQ(w.physics().step_count() - before, 1);
        const Vec3 e = arm().local_euler_angles();
        EXPECT_NEAR(e.y, c.after_one_step, 1e-3f) << c.start << " with " << c.slider;
        EXPECT_NEAR(signed_degrees(e.x), 0.0f, 1e-3f);
        EXPECT_NEAR(signed_degrees(e.z), 0.0f, 1e-3f);
    }
}

// A full slider moves the hook by 0.04 a frame, here from 12 to 12.04, while x and z are taken
// from the holder.
TEST_F(Crane, TheHookSliderMovesTheHookAFrameAtATimeUnderItsHolder) {
    Main& m = w.main();
    m.bucket_slider_pressed = true;
    w.hook_slider().set_value(1);
    w.frames(1);
    EXPECT_NEAR(hook().position().y, 12.04f, 1e-4f);
    const Vec3 holder = m.hook_holder->position();
    EXPECT_NEAR(hook().position().x, holder.x, 1e-4f);
    EXPECT_NEAR(hook().position().z, holder.z, 1e-4f);
    // Up to 1 under the holder, and no further.
    w.frames(400);
    EXPECT_NEAR(hook().position().y, holder.y - m.hookYOffset, 1e-4f);
    // The paused game still lets the hook move a frame at a time.
    w.hook_slider().set_value(-1);
    m.Pause();
    w.frames(1);
    // Pause stops time, but the hook moves by frames: one frame down from its top bound of 1 under
    // the holder makes 1.04.
    EXPECT_NEAR(hook().position().y, holder.y - 1.04f, 1e-4f);
}

TEST_F(Crane, TheFloorIsTheHighestTerrainForRaycastSurfaceUnderTheHook) {
    Main& m = w.main();
    const int floor = w.world().layer_index("TerrainForRaycast");
    platform(3, floor);
    platform(5, floor);
    platform(9, 0);  // not a floor
    // One frame before the slider is used gives the physics the new boxes, so that the ray can
    // find them.
    w.frames(1, 0.02);
    m.bucket_slider_pressed = true;
    w.hook_slider().set_value(-1);
    // From 12 down to 5 at 0.04 a frame takes 175 frames; 300 leave time to show that it stops
    // there. The box at 9 is on another layer and is passed through.
    w.frames(300);
    EXPECT_NEAR(m.minHookY, 5.0f, 1e-4f);
    EXPECT_NEAR(hook().position().y, 5.0f, 1e-4f);
    w.frames(30);  // resting on the floor, it stays there
    EXPECT_NEAR(hook().position().y, 5.0f, 1e-4f);
    // Loaded, the carried container's height is kept clear too.
    m.bucket_filled = true;
    m.minContainerY = 2.5f;
    w.frames(1);
    // The lower bound becomes 5 + 2.5 = 7.5, so the resting hook is lifted in a single frame
    // although the slider still points down.
    EXPECT_NEAR(hook().position().y, 7.5f, 1e-4f);
    w.frames(30);
    EXPECT_NEAR(hook().position().y, 7.5f, 1e-4f);
}

TEST_F(Crane, WithNothingOnTheFloorLayerThereIsNoFloor) {
    Main& m = w.main();
    // Moves the scene's own ground off the floor layer, so the ray finds nothing at all.
    w.object("Ground").set_layer(0);
    w.frames(1, 0.02);
    // The lowest float serves as "no floor": the same lower bound is applied, but no height can
    // reach it.
    EXPECT_EQ(m.minHookY, std::numeric_limits<float>::lowest());
    m.bucket_slider_pressed = true;
    w.hook_slider().set_value(-1);
    w.frames(600);
    // 600 frames at 0.04 take the hook 24 down, to -12. The tolerance is wider here because 600
    // small additions gather rounding.
    EXPECT_NEAR(hook().position().y, 12.0f - 600 * 0.04f, 1e-2f);
}

// The floor is put 1.5 above the top bound, so the two contradict each other. From top + 3 the
// hook is still above the floor and only the top bound applies. From top + 1.6 a slider of -1 over
// 0.5 moves it down 2, to top - 0.4, which is below the floor, so it is set to top + 1.5.
TEST_F(Crane, AFloorAboveTheTopWinsOnlyWhenTheHookIsBelowIt) {
    Main& m = w.main();
    const float top = m.hook_holder->position().y - m.hookYOffset;
    platform(top + 1.5f, w.world().layer_index("TerrainForRaycast"));
    w.frames(1, 0.02);
    m.bucket_slider_pressed = true;
    struct Case {
        float hook_y;
        float slider;
        float anti;
        float want;
        const char* why;
    } cases[] = {
        {top + 3, 0, 25, top, "above the floor: the top bound"},
        {top + 1.6f, -1, 0.5f, top + 1.5f, "moved below the floor: the floor"},
    };
    for (const auto& c : cases) {
        // The height is kept in hook_y as well as in the transform, so both have to be set for the
        // hook to start from here.
        m.hook_y = c.hook_y;
        hook().set_position(Vec3(hook().position().x, c.hook_y, hook().position().z));
        m.hookAntiSensivity = c.anti;
        w.hook_slider().set_value(c.slider);
        w.frames(1, 0.02);  // the ray sees the hook where it was put
        // The frame before has already moved the hook and bounded it, so it is put back; the frame
        // after this one is the one that is measured.
        m.hook_y = c.hook_y;
        hook().set_position(Vec3(hook().position().x, c.hook_y, hook().position().z));
        w.frames(1, 0.02);
        EXPECT_NEAR(hook().position().y, c.want, 1e-4f) << c.why;
    }
}

TEST_F(Crane, TheEnginePitchFollowsTheJoystickAndTheArmSliderRounded) {
    Main& m = w.main();
    audio::AudioSource& sound = *m.crane_sound;
    // Widened so that the slider can hold 1.5, which its usual range would cut off.
    w.arm_slider().set_range(-2, 2);
    m.holder_slider_pressed = true;
    struct Case {
        float stick, arm;
        float pitch;
    } cases[] = {
        {0, 0.4f, 1.0f}, {0, 0.6f, 1.2f}, {0, 0.5f, 1.0f}, {0, -0.5f, 1.0f}, {0, 1.5f, 1.2f},
        {0.001f, 0, 1.2f},  // any joystick input at all
        {0, 0, 1.0f},
    };
    for (const auto& c : cases) {
        hold_stick(c.stick);
        w.arm_slider().set_value(c.arm);
        w.frames(1, 0.1);  // 10 x 0.1: straight to the target
        EXPECT_FLOAT_EQ(sound.pitch, c.pitch) << "stick " << c.stick << ", arm " << c.arm;
    }
    // Part of the way on a short frame.
    w.arm_slider().set_value(1);
    w.frames(1, 0.02);
    // The share is 10 x 0.02 = 0.2 of the way from 1 to 1.2, which makes 1.04. The last case above
    // left the pitch at 1.
    EXPECT_NEAR(sound.pitch, 1.0f + 0.2f * 0.2f, 1e-5f);
}

// A slider that is not held loses 10 x the frame's length of its value: at 0.05 it is halved, from
// -1 to -0.5, and at 0.1 it goes straight to 0.
TEST_F(Crane, ReleasedSlidersEaseBackAndHeldOnesStay) {
    Main& m = w.main();
    w.arm_slider().set_value(1);
    w.hook_slider().set_value(-1);
    m.holder_slider_pressed = true;
    w.frames(1, 0.05);
    EXPECT_FLOAT_EQ(w.arm_slider().value(), 1.0f);
    EXPECT_NEAR(w.hook_slider().value(), -0.5f, 1e-5f);
    m.holder_slider_pressed = false;
    w.frames(1, 0.05);
    EXPECT_NEAR(w.arm_slider().value(), 0.5f, 1e-5f);
    w.frames(1, 0.1);
    EXPECT_FLOAT_EQ(w.arm_slider().value(), 0.0f);
}

TEST_F(Crane, CamCyclesTheMountsAndTheAmbienceFollows) {
    Main& m = w.main();
    Transform& cam = Camera::find_main(w.world())->transform();
    const char* mounts[] = {"Crane/Body/CabinView", "Crane/Body/SideView", "Crane/Body/FarView"};
    // The camera starts on mount 0, so the first call gives 1, the third wraps round to 0 and the
    // fourth shows that the cycle goes on.
    const int expect[] = {1, 2, 0, 1};
    for (int want : expect) {
        m.Cam();
        EXPECT_EQ(m.current_cam_pos, want);
        EXPECT_EQ(cam.parent(), &w.object(mounts[want]).transform());
        EXPECT_NEAR(glm::length(cam.position() - w.object(mounts[want]).transform().position()), 0.0f, 1e-4f);
        // The mount changes within Cam() itself; the ambience and the engine's volume are checked
        // after a frame. Away from the cabin the ambient sound is on and the engine drops from 0.2
        // to 0.07.
        w.frames(1);
        EXPECT_EQ(w.object("Ambient").active_self(), want != 0);
        EXPECT_FLOAT_EQ(m.crane_sound->volume, want != 0 ? 0.07f : 0.2f);
    }
}

TEST_F(Crane, PauseSwapsTheControlsForThePausePanelAndResumesAtOneFromAnyOtherScale) {
    Main& m = w.main();
    m.Pause();
    EXPECT_EQ(w.world().time_scale(), 0.0);
    EXPECT_FALSE(w.object("UI/JoyBase").active_self());
    EXPECT_FALSE(w.object("UI/HookSlider").active_self());
    EXPECT_TRUE(w.object("UI/PausePanel").active_self());
    m.Pause();
    EXPECT_EQ(w.world().time_scale(), 1.0);
    EXPECT_TRUE(w.object("UI/JoyBase").active_self());
    EXPECT_FALSE(w.object("UI/PausePanel").active_self());
    // Half speed counts as not running normally: Pause() from here goes to 1 and shows the
    // controls, rather than to 0.
    w.world().set_time_scale(0.5);
    m.Pause();
    EXPECT_EQ(w.world().time_scale(), 1.0);
    EXPECT_TRUE(w.object("UI/ArmSlider").active_self());
}

// The store of a player with three locations of 5, 6 and 4 levels.
void three_locations(PrefStore& prefs, int location, int current, int ended) {
    // Builds the record in full and then sets only the given location's progress. The others keep
    // level 0 and an ended mark of -1, meaning that no level is finished.
    PlayerData r;
    r.LocationsCount = 3;
    r.LevelsCurrent = LocationInts(3);
    r.LevelsEnded = LocationInts(3, -1);
    r.LevelsCount = LocationInts(3);
    r.LevelsCount[0] = 5;
    r.LevelsCount[1] = 6;
    r.LevelsCount[2] = 4;
    r.Location = location;
    r.LevelsCurrent[location] = current;
    r.LevelsEnded[location] = ended;
    SavePlayerData(prefs, r);
    // Waits for the save to finish, so that it cannot still be under way when the test changes or
    // checks the store.
    prefs.wait_for_saves();
}

TEST_F(Crane, WinRecordsThreeStarsAdvancesTheLevelAndReleasesTheControls) {
    Main& m = w.main();
    // Written after the fixture has started the crane, so Win has to take the location and level
    // from the store as it is now, not from what was read at the start.
    three_locations(w.prefs(), 1, 4, 3);
    w.prefs().set_int("lvl1_4", 1);
    hold_stick(40);
    m.bucket_slider_pressed = m.holder_slider_pressed = true;
    m.Win();
    EXPECT_EQ(w.prefs().get_int("lvl1_4"), 3);
    EXPECT_EQ(w.prefs().get_int("LevelEnded1"), 4);
    // Location 1 has 6 levels, so 5 is still one of its own and the location stays the same.
    EXPECT_EQ(w.prefs().get_int("LevelCurrent1"), 5);
    EXPECT_EQ(w.prefs().get_int("Location"), 1);
    EXPECT_FALSE(w.prefs().dirty()) << "saved at once";
    EXPECT_TRUE(w.object("UI/WinPanel").active_self());
    EXPECT_FALSE(w.object("UI/LoseScreen").active_self());
    EXPECT_FALSE(w.joystick().isPressed);
    EXPECT_FALSE(m.bucket_slider_pressed);
    EXPECT_FALSE(m.holder_slider_pressed);
    EXPECT_EQ(w.world().time_scale(), 1.0) << "a win leaves time running";
    w.frames(30);
    EXPECT_NEAR(glm::length(w.joystick().input), 0.0f, 1e-3f) << "the released knob eased home";
}

TEST_F(Crane, AReplayedLevelKeepsItsEndedMarkAndASecondWinIsNotRecorded) {
    Main& m = w.main();
    // The ended mark only goes up: a win of level 1 leaves it at 3, while the current level still
    // moves on to 2.
    three_locations(w.prefs(), 0, 1, 3);  // level 1 played again after 3 was finished
    m.Win();
    EXPECT_EQ(w.prefs().get_int("LevelEnded0"), 3);
    EXPECT_EQ(w.prefs().get_int("lvl0_1"), 3);
    EXPECT_EQ(w.prefs().get_int("LevelCurrent0"), 2);
    // Without a guard, this second call would record level 2 as won, since the store already
    // points to it.
    m.Win();
    EXPECT_EQ(w.prefs().get_int("LevelCurrent0"), 2);
    EXPECT_FALSE(w.prefs().has_key("lvl0_2"));
}

TEST_F(Crane, LoseShowsTheLoseScreenButNotOverAWonLevel) {
    Main& m = w.main();
    three_locations(w.prefs(), 0, 0, -1);
    hold_stick(40);
    m.Lose();
    EXPECT_TRUE(w.object("UI/LoseScreen").active_self());
    EXPECT_FALSE(w.joystick().isPressed);
    EXPECT_EQ(w.prefs().get_int("LevelCurrent0"), 0) << "nothing stored";

    // The same level played again and won first: a later hit changes nothing.
    CraneWorld again;
    // This world's store is filled before the start, and the win then comes before the loss, the
    // reverse of the case above.
    three_locations(again.prefs(), 0, 0, -1);
    ASSERT_TRUE(again.start_crane());
    again.main().Win();
    again.main().Lose();
    EXPECT_FALSE(again.object("UI/LoseScreen").active_self());
    EXPECT_TRUE(again.log().contains(LogLevel::info, "already won"));
    EXPECT_TRUE(again.object("UI/WinPanel").active_self());
}

TEST_F(Crane, AWinAfterALossRecordsNothingAndLeavesTheLoseScreenAlone) {
    Main& m = w.main();
    three_locations(w.prefs(), 1, 4, 3);
    // A level from the ten-level menu is chosen too, so the test also shows that a lost level is
    // not marked as passed there.
    LevelInfo::level_id = 4;
    m.Lose();
    // The controls are taken up again after the loss, so their release below can only come from
    // Win.
    hold_stick(40);
    m.holder_slider_pressed = true;
    m.Win();  // the last container still lands after the hit
    EXPECT_FALSE(w.prefs().has_key("lvl1_4")) << "no stars for a lost level";
    EXPECT_EQ(w.prefs().get_int("LevelCurrent1"), 4);
    EXPECT_EQ(w.prefs().get_int("LevelEnded1"), 3);
    EXPECT_FALSE(LevelInfo::level_passed(4));
    EXPECT_FALSE(w.object("UI/WinPanel").active_self());
    EXPECT_TRUE(w.object("UI/LoseScreen").active_self());
    EXPECT_FALSE(w.joystick().isPressed) << "the controls are let go all the same";
    EXPECT_FALSE(m.holder_slider_pressed);
    EXPECT_FALSE(m.won());
    EXPECT_TRUE(m.lost());
}

TEST(CraneWin, AWinOfALevelFromTheTenLevelMenuMarksItPassed) {
    struct Case {
        int level_id;
        int passed;  // 0: none
    } cases[] = {{0, 0}, {3, 3}, {10, 10}, {11, 0}, {-1, 0}};
    for (const auto& c : cases) {
        CraneWorld fresh;
        three_locations(fresh.prefs(), 0, 0, -1);
        ASSERT_TRUE(fresh.start_crane());
        // The ids 0, 11 and -1 lie outside the menu's ten levels and must mark nothing; the loop
        // below looks at all ten so that a mark on a wrong level shows.
        LevelInfo::level_id = c.level_id;
        fresh.main().Win();
        for (int n = 1; n <= 10; ++n) EXPECT_EQ(LevelInfo::level_passed(n), n == c.passed) << c.level_id << " " << n;
    }
}

TEST_F(Crane, WinWithAStoreThatLacksTheLocationRecordsNothingAndStillShowsTheWin) {
    w.prefs().set_int("Location", 4);
    three_locations(w.prefs(), 0, 0, -1);
    // three_locations has just stored location 0, so 4 has to be set again after it. The store
    // then names a location that its three entries do not hold.
    w.prefs().set_int("Location", 4);
    w.main().Win();
    EXPECT_TRUE(w.log().contains(LogLevel::error, "no location 4"));
    EXPECT_FALSE(w.prefs().has_key("lvl4_0"));
    EXPECT_TRUE(w.object("UI/WinPanel").active_self());
}

// The current level is compared with the location's count: 3 of 5 stays; 6 of 6 goes on to
// location 2, level 0; 4 of 4 in the last location leaves the progress as it is, sets "levels" to
// 1 and loads the menu.
TEST(CraneEndLevel, GoesOnToTheNextLevelTheNextLocationOrTheMenu) {
    struct Case {
        const char* name;
        int location, current;
        int want_location, want_current;
        const char* scene;
        int levels_key;  // -1: not written
    } cases[] = {
        {"a level left in the location", 0, 3, 0, 3, "crane_level", -1},
        {"last level of a middle location", 1, 6, 2, 0, "crane_level", -1},
        {"last level of the last location", 2, 4, 2, 4, "crane_menu_stub", 1},
    };
    for (const auto& c : cases) {
        CraneWorld w;
        three_locations(w.prefs(), c.location, c.current, c.current - 1);
        ASSERT_TRUE(w.start_crane());
        w.main().EndLevel();
        EXPECT_TRUE(w.object("UI/Loading").active_self()) << c.name;
        EXPECT_EQ(w.prefs().get_int("Location"), c.want_location) << c.name;
        EXPECT_EQ(w.prefs().get_int("LevelCurrent" + std::to_string(c.want_location)), c.want_current) << c.name;
        EXPECT_EQ(w.world().time_scale(), 1.0) << c.name;
        if (c.levels_key < 0)
            EXPECT_FALSE(w.prefs().has_key("levels")) << c.name;
        else
            EXPECT_EQ(w.prefs().get_int("levels"), c.levels_key) << c.name;
        // EndLevel only asks for the scene; the next frame loads it. Scene 1 is the play scene and
        // scene 0 the menu.
        w.frames(1);
        EXPECT_EQ(w.world().scene_name(), c.scene) << c.name;
        EXPECT_EQ(w.world().scene_index(), std::string(c.scene) == "crane_level" ? 1 : 0) << c.name;
    }
}

TEST_F(Crane, RestartAndMenuLoadTheirScenesWithTimeRunning) {
    Main& m = w.main();
    // Freezes time first, so that the 1 found after Menu() shows that it was set back; otherwise
    // the next scene would begin with time stopped.
    m.Pause();  // paused
    m.Menu();
    EXPECT_EQ(w.world().time_scale(), 1.0);
    EXPECT_EQ(w.prefs().get_int("levels"), 1);
    w.frames(1);
    EXPECT_EQ(w.world().scene_index(), 0);

    ASSERT_TRUE(w.start_crane());
    EXPECT_EQ(w.world().time_scale(), 0.0) << "the play scene freezes itself again";
    w.main().Restart();
    EXPECT_EQ(w.world().time_scale(), 1.0);
    w.frames(1);
    EXPECT_EQ(w.world().scene_index(), 1);
}

TEST_F(Crane, SliderPointerBindingsHoldAndReleaseEachSlider) {
    Main& m = w.main();
    // The fingers go down one pixel inside the sliders' ends, so that the presses land on them and
    // give values close to 1 at the top and -1 at the bottom.
    const ui::ScreenRect arm_rect = w.rect_of("UI/ArmSlider");
    const ui::ScreenRect hook_rect = w.rect_of("UI/HookSlider");
    // Both at once: two fingers.
    ASSERT_TRUE(w.ui().pointer_down(1, {arm_rect.centre().x, arm_rect.max.y - 1}));
    ASSERT_TRUE(w.ui().pointer_down(2, {hook_rect.centre().x, hook_rect.min.y + 1}));
    EXPECT_TRUE(m.holder_slider_pressed);
    EXPECT_TRUE(m.bucket_slider_pressed);
    EXPECT_GT(w.arm_slider().value(), 0.95f);
    EXPECT_LT(w.hook_slider().value(), -0.95f);
    w.frames(10);
    EXPECT_GT(w.arm_slider().value(), 0.95f) << "held: no easing back";
    w.ui().pointer_up(1, {arm_rect.centre().x, arm_rect.max.y - 1});
    EXPECT_FALSE(m.holder_slider_pressed);
    EXPECT_TRUE(m.bucket_slider_pressed);
    // Only the arm's finger has lifted, so over these frames the arm slider eases to zero while
    // the hook slider stays down: each has its own held flag.
    w.frames(30);
    EXPECT_LT(std::abs(w.arm_slider().value()), 0.01f);
    EXPECT_LT(w.hook_slider().value(), -0.95f);
    w.ui().pointer_up(2, {hook_rect.centre().x, hook_rect.min.y + 1});
    EXPECT_FALSE(m.bucket_slider_pressed);
}

}  // namespace
}  // namespace crane
