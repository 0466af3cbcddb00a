// One mission played headless from set-up to the win panel: the player works the truck
// crane with the on-screen joystick and the hook buttons (through the UI, into the
// virtual axes), the hook takes each free piece on contact and sets it down on the red
// target, and the win panel's next button starts the next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "bridge/bb_grab_piece_new.h"
#include "bridge/bb_hook_position.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/progress_keys.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/ui_system.h"
#include "tests/bridge/mission_fixture.h"

namespace crane::test::mission {
inline namespace CRANE_UNIT_ID {

constexpr int stick_finger = 0;
constexpr int hook_finger = 1;
constexpr float stick_radius = 50;

Vec2 horizontal(const Vec3& v) { return {v.x, v.z}; }

// A player's thumbs: one on the joystick (slewing and luffing), one on a hook button.
struct Player {
    MissionWorld& w;
    ui::UiSystem& ui;
    Vec2 knob_rest{0, 0};
    bool hook_held = false;
    std::string hook_button;

    explicit Player(MissionWorld& world) : w(world), ui(world.world().system<ui::UiSystem>()) {}

    Vec2 centre_of(const std::string& path) { return w.component<ui::RectBox>(path).screen_rect().centre(); }

    void take_stick() {
        knob_rest = centre_of("Controls/Pad/Knob");
        EXPECT_TRUE(ui.pointer_down(stick_finger, knob_rest));
    }
    void pull_stick(Vec2 pull) { ui.pointer_drag(stick_finger, knob_rest + pull * stick_radius); }
    void let_go_stick() { ui.pointer_up(stick_finger, knob_rest); }

    void hold_hook(const std::string& button) {
        release_hook();
        hook_button = "Controls/" + button;
        EXPECT_TRUE(ui.pointer_down(hook_finger, centre_of(hook_button)));
        hook_held = true;
    }
    void release_hook() {
        if (hook_held) ui.pointer_up(hook_finger, centre_of(hook_button));
        hook_held = false;
    }

    // Slews and luffs so that the hook hangs over the point, a frame at a time.
    bool steer_over(const Vec3& point) {
        const Vec2 axis = horizontal(w.object("Crane/Base").transform().position());
        const Vec2 tip = horizontal(w.object("Crane/Base/Arm/Tip").transform().position()) - axis;
        const Vec2 want = horizontal(point) - axis;
        // Turning about world up takes x towards -z: the angle from the tip to the point
        // that way is atan2(-cross, dot) in the x-z plane.
        const float cross = tip.x * want.y - tip.y * want.x;
        const float turn = std::atan2(-cross, glm::dot(tip, want)) * 180.0f / pi;
        const float reach = glm::length(tip) - glm::length(want);
        // Pulling down (negative) raises the arm, which shortens the reach.
        pull_stick({std::clamp(turn / 4.0f, -1.0f, 1.0f), std::clamp(-reach * 2.0f, -1.0f, 1.0f)});
        const Vec2 hook = horizontal(w.object("Hook").transform().position());
        return glm::length(hook - horizontal(point)) < 0.08f;
    }

    // Frames until done() or the time runs out; the hook keeps being steered.
    bool play_until(const std::function<bool()>& done, const Vec3& over, double max_seconds = 20) {
        for (int frame = 0; frame < static_cast<int>(max_seconds * 60); ++frame) {
            steer_over(over);
            w.frames(1);
            if (done()) return true;
        }
        return false;
    }
};

struct Mission {
    MissionWorld w;

    Mission() {
        w.use_scene_file(1, "mission_play");
        w.world().system<PhysicsWorld>();
        // What the menu left: its first-run keys, the bridge's levels listed (locked),
        // some money, and the choice of bridge 0, level 0.
        progress_keys::write_first_run(w.prefs());
        for (int v = 1; v < 4; ++v) w.prefs().set_int("LevelStars0_0_" + std::to_string(v), 4);
        w.prefs().set_int("money", 1200);
        progress_keys::write_choice(w.prefs(), 0, 0, 0);
        // The ads manager comes from an earlier scene and stays.
        EXPECT_TRUE(w.load_objects({}));
        EXPECT_TRUE(w.world().load_scene_now(1).ok);
        w.frames(1);
    }

    BB_MissionManagerNew& manager() { return w.component<BB_MissionManagerNew>("Manager"); }
    BB_GrabPiece_New& grab() { return w.component<BB_GrabPiece_New>("Hook"); }
};

TEST(PlayMission, FromSetUpToTheWinPanelAndOnToTheNextLevel) {
    Mission m;
    MissionWorld& w = m.w;
    ASSERT_EQ(w.world().scene_index(), 1);
    auto& manager = m.manager();
    ASSERT_EQ(manager.Targets.size(), 2u);
    EXPECT_TRUE(w.object("UI/Tutor0").active_self());
    EXPECT_FALSE(w.object("Parts/P0").active_self()) << "no bridge parts before the first level";
    EXPECT_TRUE(marked_active(*manager.Targets[0]));
    EXPECT_FALSE(manager.Targets[1]->active_self());
    EXPECT_TRUE(w.take_interstitial());

    // The tutorial's start button; then the thumbs go on the controls.
    ASSERT_TRUE(w.world().system<ui::UiSystem>().press_button("UI/Start").ok);
    EXPECT_TRUE(w.component<ui::Image>("Controls/Pad/Knob").enabled());
    Player player(w);
    player.take_stick();

    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        SceneObject& piece = *manager.SinglePiece;
        SceneObject& target = *manager.Targets[i];
        const Vec3 piece_top = piece.transform().position() + Vec3(0, 1.5f, 0);

        // Up clear of the pieces, over the free piece, then down until the hook takes it.
        player.hold_hook("HookUp");
        ASSERT_TRUE(
            player.play_until([&] { return w.object("Hook").transform().position().y > piece_top.y + 2; }, piece_top));
        player.release_hook();
        ASSERT_TRUE(player.play_until([&] { return player.steer_over(piece_top); }, piece_top));
        player.hold_hook("HookDown");
        ASSERT_TRUE(player.play_until([&] { return m.grab().grabs_something(); }, piece_top));
        EXPECT_EQ(piece.parent(), w.find("Hook"));
        EXPECT_NEAR(w.component<BB_HookPosition>("Hook").Offset, 1.5f, 1e-4f);

        // Up and over to the red target, down until the piece sets.
        player.hold_hook("HookUp");
        w.seconds(0.6);
        player.release_hook();
        const Vec3 above_target = target.transform().position();
        ASSERT_TRUE(player.play_until([&] { return player.steer_over(above_target); }, above_target));
        player.hold_hook("HookDown");
        ASSERT_TRUE(player.play_until([&] { return manager.CurrentTarget == static_cast<int>(i) + 1; }, above_target));
        player.release_hook();

        EXPECT_EQ(piece.parent(), nullptr);
        EXPECT_EQ(piece.layer(), 13);
        expect_near(piece.transform().position(), target.transform().position(), "set piece");
        expect_same_rotation(piece.transform().rotation(), target.transform().rotation(), "set piece");
        EXPECT_FALSE(target.active_self());
        EXPECT_EQ(w.component<BB_HookPosition>("Hook").Offset, 0.0f);
        if (i == 0) {
            EXPECT_TRUE(marked_active(*manager.Targets[1]));
            EXPECT_NE(manager.SinglePiece.get(), &piece);
        }
    }
    player.let_go_stick();

    // The win: panel up, time stopped, keys written, an interstitial asked for.
    EXPECT_TRUE(w.object("UI/WinPanel").active_self());
    EXPECT_EQ(w.world().time_scale(), 0.0);
    EXPECT_EQ(w.log().count("Not Win"), 1u);
    EXPECT_EQ(
        std::count_if(w.log().lines().begin(), w.log().lines().end(), [](const LogLine& l) { return l.text == "Win"; }),
        1);
    EXPECT_EQ(w.prefs().get_int("LevelStars0_0_0"), 3);
    EXPECT_EQ(w.prefs().get_int("LevelStars0_0_1"), 0);
    EXPECT_EQ(w.prefs().get_int("LevelStars0_0_2"), 4);
    EXPECT_EQ(w.prefs().get_int("money"), 1700);
    EXPECT_TRUE(w.take_interstitial());
    w.frames(30);
    EXPECT_TRUE(w.object("UI/WinPanel").active_self()) << "nothing moves while the panel waits";

    // Next: bridge 0, level 1 in the same scene.
    ASSERT_TRUE(w.world().system<ui::UiSystem>().press_button("UI/WinPanel/Next").ok);
    EXPECT_EQ(w.world().time_scale(), 1.0);
    EXPECT_EQ(w.prefs().get_int("ChosenBridge"), 0);
    EXPECT_EQ(w.prefs().get_int("ChosenLevel"), 1);
    EXPECT_EQ(w.scene_after_frame(), 1);
    w.frames(1);
    auto& next = m.manager();
    EXPECT_NE(&next, &manager);
    EXPECT_EQ(next.current_level(), 1);
    ASSERT_EQ(next.Targets.size(), 1u);
    EXPECT_EQ(next.Targets[0].get(), w.find("Lists/M0_1/T0"));
    EXPECT_TRUE(w.object("UI/Tutor1").active_self());
    EXPECT_TRUE(w.object("Lists/M0_0/T0").active_self()) << "the level before stands built";
    EXPECT_TRUE(w.object("Pieses/P3").active_self());
    EXPECT_FALSE(w.object("Pieses/P4").active_self()) << "four pre-placed pieces";
    EXPECT_NE(OrvekAdsManager::Instance(), nullptr);
}

}  // namespace
}  // namespace crane::test::mission
