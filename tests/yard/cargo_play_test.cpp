// The cargo level played through the screen: the pause button to leave the frozen start,
// then only the joystick knob and the hook slider, by pointer events at screen points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_system.h"
#include "tests/yard/cargo_world.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

constexpr float pi_f = 3.14159265f;
const Vec2 knob_centre(200, 200);
const Vec2 hook_slider_centre(980, 250);  // the track runs 150 px either way

class Player {
public:
    explicit Player(CargoWorld& w) : w_(w), ui_(w.world().system<ui::UiSystem>()) {}

    void click_pause() {
        ASSERT_TRUE(ui_.click(Vec2(100, 660)));
        w_.frames(1);
    }
    // The hook's slew angle about the crane: 0 over the spawn point, the drop places at 40,
    // 80, 120 and 160 degrees, the wall at -40.
    float hook_angle() {
        const Vec3 h = w_.object("Hook").transform().position();
        return std::atan2(h.z, -h.x) * 180.0f / pi_f;
    }
    float hook_y() { return w_.object("Hook").transform().position().y; }

    // Slews until the hook is over the angle, easing off near it, lets go of the knob
    // and waits for it to come to rest.
    void slew_to(float degrees) {
        ASSERT_TRUE(ui_.pointer_down(0, knob_centre));
        for (int i = 0; i < 60 * 30; ++i) {
            const float left = degrees - hook_angle();
            if (std::abs(left) < 0.3f) break;
            ui_.pointer_drag(0, knob_centre + Vec2(std::clamp(left * 10.0f, -150.0f, 150.0f), 0));
            w_.frames(1);
        }
        ui_.pointer_drag(0, knob_centre);
        ui_.pointer_up(0, knob_centre);
        w_.seconds(1.5);
        EXPECT_NEAR(hook_angle(), degrees, 1.0f);
    }
    // Holds the hook slider up or down until done() or the time runs out, then lets go.
    template <class Done>
    void hold_hook_slider(float value, Done done, double max_seconds = 20) {
        const Vec2 at = hook_slider_centre + Vec2(0, 150 * value);
        ASSERT_TRUE(ui_.pointer_down(1, at));
        for (int i = 0; i < static_cast<int>(max_seconds * 60) && !done(); ++i) w_.frames(1);
        ui_.pointer_up(1, at);
        w_.seconds(0.5);
    }
    void raise_hook_to(float y) {
        hold_hook_slider(1, [&] { return hook_y() >= y; });
    }
    // Lowers the hook onto the waiting container until it is taken.
    void grab() {
        hold_hook_slider(-0.6f, [&] { return w_.main().bucket_filled; });
        ASSERT_TRUE(w_.main().bucket_filled);
    }
    // Lowers the load into the drop place until the drop place takes it.
    void deliver(SceneObject& load) {
        hold_hook_slider(-0.6f, [&] { return load.has_tag("ContainerStay"); });
        ASSERT_EQ(load.tag(), "ContainerStay");
        EXPECT_FALSE(w_.main().bucket_filled);
    }

private:
    CargoWorld& w_;
    ui::UiSystem& ui_;
};

struct PlayedLevel : ::testing::Test {
    CargoWorld w;
    Player p{w};
    void SetUp() override {
        ASSERT_TRUE(w.load_level());
        w.controller().startPosition = 2;  // as the level set-up writes it
        w.frames(2);
        ASSERT_EQ(w.world().time_scale(), 0.0);  // frozen until the pause button
        p.click_pause();
        ASSERT_EQ(w.world().time_scale(), 1.0);
    }
};

TEST_F(PlayedLevel, FromTheFrozenStartEachContainerIsGrabbedCarriedDeliveredAndTheLevelWon) {
    for (int place : {2, 3}) {
        SCOPED_TRACE(place);
        SceneObject* load = w.waiting_container();
        ASSERT_NE(load, nullptr);
        DropPlace& dp = w.drop(place);
        EXPECT_TRUE(dp.object().active_self());
        p.slew_to(0);
        p.grab();
        EXPECT_EQ(w.the_hook().jt.get(), load->get_component<Joint>());
        p.raise_hook_to(8);
        EXPECT_GT(load->transform().position().y, 5.0f);  // carried, not dragged
        p.slew_to(40.0f * static_cast<float>(place + 1));
        EXPECT_TRUE(load->get_component<Joint>()->is_holding());
        p.deliver(*load);
        p.raise_hook_to(8);
        // Settled into the drop place, which then hands over to the next or wins.
        w.seconds(12);
        EXPECT_EQ(load->transform().position(), dp.transform().position());
        EXPECT_FALSE(dp.object().active_self());
        EXPECT_EQ(load->layer(), floor_layer);
    }
    EXPECT_TRUE(w.controller().isWin);
    EXPECT_TRUE(w.object("UI/WinPanel").active_self());
    EXPECT_FALSE(w.object("UI/LoseScreen").active_self());
    EXPECT_EQ(w.log().count("The job is done. I'm leaving..."), 2u);
}

TEST_F(PlayedLevel, ALoadSwungIntoTheWallLosesTheLevel) {
    p.slew_to(0);
    p.grab();
    p.raise_hook_to(3.5f);
    // Full joystick towards the wall, low enough to hit it.
    ui::UiSystem& ui = w.world().system<ui::UiSystem>();
    ASSERT_TRUE(ui.pointer_down(0, knob_centre));
    ui.pointer_drag(0, knob_centre - Vec2(150, 0));
    for (int i = 0; i < 60 * 5 && !w.object("UI/LoseScreen").active_self(); ++i) w.frames(1);
    EXPECT_TRUE(w.object("UI/LoseScreen").active_self());
    EXPECT_TRUE(w.log().contains("Obstacle Wall has got collision with"));
    EXPECT_TRUE(w.log().contains("velo = "));
    EXPECT_FALSE(w.object("UI/WinPanel").active_self());
    // The controls are taken away: the knob is let go even while the finger stays.
    EXPECT_FALSE(w.main().crane_joystick->isPressed);
}

}  // namespace
}  // namespace crane::test
