// A digging level played to its win through the screen alone, as a player would: the
// start button, the hook slider held down until the bucket bites, then up, and the
// joystick pulled to swing the load over the truck.
#include <gtest/gtest.h>

#include "engine/physics/heightfield_terrain.h"
#include "tests/yard/crane_world.h"
#include "yard/player_data.h"
#include "yard/truck.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(DigPlay, DugEmptiedIntoTheTruckAndWonThroughThePointerOnly) {
    test::CraneWorld w;
    InitPlayerData(w.prefs(), 1, std::vector<int>{3});
    ASSERT_TRUE(w.start_file("dig_level.json"));
    ASSERT_EQ(w.world().time_scale(), 0.0) << "frozen until the start button";
    auto& terrain = *w.object("Terrain").get_component<HeightfieldTerrain>();
    const float ground_before = terrain.surface_height(w.object("DigPlace").transform().position());

    ASSERT_TRUE(w.ui().click(w.centre_of("UI/PauseButton")));
    ASSERT_EQ(w.world().time_scale(), 1.0);

    // Hold the hook slider at its bottom: down goes the bucket, into the dig place.
    const ui::ScreenRect hook_slider = w.rect_of("UI/HookSlider");
    const Vec2 bottom(hook_slider.centre().x, hook_slider.min.y + 1);
    const Vec2 top(hook_slider.centre().x, hook_slider.max.y - 1);
    ASSERT_TRUE(w.ui().pointer_down(1, bottom));
    int frames = 0;
    while (!w.main().bucket_filled && frames < 60 * 20) {
        w.frames(1);
        ++frames;
    }
    ASSERT_TRUE(w.main().bucket_filled) << "no dig after " << frames << " frames";
    EXPECT_LT(terrain.surface_height(w.object("DigPlace").transform().position()), ground_before - 0.3f);

    // Up: drag the same finger to the slider's top for a second, then let go.
    w.ui().pointer_drag(1, top);
    w.seconds(1.0);
    w.ui().pointer_up(1, top);
    w.seconds(0.5);
    EXPECT_FALSE(w.main().bucket_slider_pressed);
    EXPECT_LT(std::abs(w.hook_slider().value()), 0.01f) << "the released slider eased home";

    // Pull the joystick to the right until the load is over the truck.
    const Vec2 knob = w.centre_of("UI/JoyBase/Knob");
    ASSERT_TRUE(w.ui().pointer_down(2, knob));
    w.ui().pointer_drag(2, knob + Vec2(300, 0));
    frames = 0;
    while (!w.object("UI/WinPanel").active_self() && frames < 60 * 10) {
        w.frames(1);
        ++frames;
    }
    w.ui().pointer_up(2, knob + Vec2(300, 0));
    ASSERT_TRUE(w.object("UI/WinPanel").active_self()) << "not won after " << frames << " frames";
    EXPECT_EQ(w.object("Truck").get_component<truck>()->drops, 1);
    EXPECT_FALSE(w.main().bucket_filled);
    EXPECT_TRUE(w.object("Truck/Load").active_self());
    EXPECT_EQ(w.prefs().get_int("lvl0_0"), 3);
    EXPECT_EQ(w.prefs().get_int("LevelCurrent0"), 1);
    EXPECT_EQ(w.prefs().get_int("LevelEnded0"), 0);
    // The controls were let go: the knob eases back by itself.
    EXPECT_FALSE(w.joystick().isPressed);
    w.seconds(1.0);
    EXPECT_LT(glm::length(w.joystick().input), 0.5f);
}

}  // namespace
}  // namespace crane
