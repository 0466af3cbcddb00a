// The base location's first mission in a real window under a virtual display, drawn by
// Mesa's software renderer: the screenshot shows the red active target, the crane and
// the on-screen controls where the scene puts them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/progress_keys.h"
#include "engine/core/game_profile.h"
#include "engine/core/mesh_renderer.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera_view.h"
#include "engine/host/game_view.h"
#include "engine/render/image_file.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/run_process.h"
#include "tests/harness/screen_colours.h"
#include "tests/harness/window_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using render::RgbaImage;

using test::pixel;
using test::reddish;
using test::light_panel;
using test::mesh_centre;

// The truck's yellow, lit or in shade (the truck's body shades its own chassis): red
// and green well above blue.
bool truck_yellow(Vec3 c) { return c.r > 70 && c.g > 60 && c.b < c.g * 0.6f && c.r > c.b * 1.8f; }


class WindowMission : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        if (!display_ready()) return;
        ASSERT_NO_FATAL_FAILURE(use_game("bridge"));
        World& w = world();
        // What the menu leaves behind for bridge 0, level 0 of the base location.
        progress_keys::write_first_run(w.prefs());
        progress_keys::write_choice(w.prefs(), 0, 0, 0);
        w.system<PhysicsWorld>();
        ASSERT_NO_FATAL_FAILURE(open_window());
        const LoadResult loaded = w.load_scene_now(1);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(w.scene_name(), "bridge_base");
        frames(5);
    }

    Vec2 projected(const Vec3& p) {
        float depth = 0;
        const Vec2 s = render::CameraView::of(world(), world().screen_width(), world().screen_height()).project(p, &depth);
        EXPECT_GT(depth, 0.0f) << "behind the camera";
        return s;
    }

    Vec2 centre_of(const std::string& path) {
        const SceneObject* o = world().find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->get_component<ui::RectBox>()->screen_rect().centre() : Vec2(0);
    }


    // A key pressed and let go, as the window delivers it.
    void tap_key(SDL_Scancode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.scancode = key;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
    }
};

TEST_F(WindowMission, TheScreenshotShowsTheTargetTheCraneAndTheControls) {
    auto* manager = world().find_path("Mission")->get_component<BB_MissionManagerNew>();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->Targets.empty());
    SceneObject* target = manager->Targets[static_cast<std::size_t>(manager->CurrentTarget)].get();
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->active_in_hierarchy());

    // The tutorial hides the controls until its messages are read. Its Ok button lies
    // off the screen in this scene, so it is pressed through the UI rather than clicked.
    auto& ui = world().system<ui::UiSystem>();
    for (int i = 0; i < 5 && world().find_path("UI/Tutors/Tutor0")->active_self(); ++i) {
        ASSERT_TRUE(ui.press_button("UI/Tutors/Tutor0/Ok").ok);
        view_->frame();
    }
    ASSERT_FALSE(world().find_path("UI/Tutors/Tutor0")->active_self());
    ASSERT_TRUE(world().find_path("Controls")->active_self());
    // The start button, clicked in the window, puts the joystick on screen.
    push_click(centre_of("UI/Start"));
    for (int i = 0; i < 3; ++i) view_->frame();
    ASSERT_TRUE(world().find_path("Controls/SlewPad/Knob")->get_component<ui::Image>()->enabled());

    const RgbaImage img = screenshot();
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    const Vec3 red = pixel(img, projected(mesh_centre(*target)));
    EXPECT_TRUE(reddish(red)) << "the active target at its projected middle: " << red.r << " " << red.g << " " << red.b;
    // and only there: a few metres to its side is the scene around it.
    EXPECT_FALSE(reddish(pixel(img, projected(mesh_centre(*target) + Vec3(4, 0, 0)))));

    // The truck's body and cab; the camera looks past them, so at least one shows.
    int crane_parts = 0;
    std::ostringstream seen;
    for (const char* part : {"Crane/Body", "Crane/Cab"}) {
        const Vec3 c = pixel(img, projected(mesh_centre(*world().find_path(part))));
        crane_parts += truck_yellow(c);
        seen << part << " " << c.r << " " << c.g << " " << c.b << "; ";
    }
    EXPECT_GT(crane_parts, 0) << "the crane's yellow where its body and cab project: " << seen.str();

    // The free piece the tutorial asks to touch: on the screen, below the tutorial's band
    // at the top, and drawn (not the sky's blue).
    SceneObject* piece = manager->SinglePiece.get();
    ASSERT_NE(piece, nullptr);
    const Vec2 at = projected(mesh_centre(*piece));
    EXPECT_GT(at.x, 0.0f);
    EXPECT_LT(at.x, 1280.0f);
    EXPECT_GT(at.y, 0.0f);
    EXPECT_LT(at.y, 720.0f - 150.0f) << "under the tutorial band";
    const Vec3 p = pixel(img, at);
    EXPECT_FALSE(p.b > p.r + 40 && p.b > p.g) << "the piece, not the sky: " << p.r << " " << p.g << " " << p.b;

    // The truck cannot drive: it shows no drive buttons.
    EXPECT_EQ(world().find_path("Controls/MoveForward"), nullptr);
    EXPECT_EQ(world().find_path("Controls/MoveBack"), nullptr);

    // The controls' stand-in faces, off their labels (near the bottom-left corner inside
    // the edge), and the joystick's disc over its pad.
    for (const char* button : {"Controls/HookUp", "Controls/HookDown"}) {
        SCOPED_TRACE(button);
        const auto rect = world().find_path(button)->get_component<ui::RectBox>()->screen_rect();
        EXPECT_TRUE(light_panel(pixel(img, rect.min + Vec2(8, 8))));
        const Vec3 edge = pixel(img, rect.min + Vec2(1, 1));
        EXPECT_LT(edge.r + edge.g + edge.b, 300.0f) << "the dark edge";
    }
    const Vec3 knob = pixel(img, centre_of("Controls/SlewPad/Knob"));
    EXPECT_TRUE(light_panel(knob)) << "the knob's disc";
    const auto pad = world().find_path("Controls/SlewPad")->get_component<ui::RectBox>()->screen_rect();
    const Vec3 pad_corner = pixel(img, pad.min + Vec2(3, 3));
    const Vec3 pad_rim = pixel(img, Vec2(pad.centre().x, pad.min.y + 2));
    EXPECT_LT(pad_rim.r + pad_rim.g + pad_rim.b, 330.0f) << "the pad's dark rim";
    EXPECT_FALSE(light_panel(pad_corner)) << "a disc leaves its square's corners to the scene";
}

TEST_F(WindowMission, SpaceAndPPauseToAPanelWithTheKeysAndResume) {
    auto& ui = world().system<ui::UiSystem>();
    for (int i = 0; i < 5 && world().find_path("UI/Tutors/Tutor0")->active_self(); ++i) {
        ASSERT_TRUE(ui.press_button("UI/Tutors/Tutor0/Ok").ok);
        view_->frame();
    }
    push_click(centre_of("UI/Start"));
    for (int i = 0; i < 3; ++i) view_->frame();
    for (SDL_Scancode key : {SDL_SCANCODE_SPACE, SDL_SCANCODE_P}) {
        SCOPED_TRACE(key == SDL_SCANCODE_SPACE ? "Space" : "P");
        tap_key(key);
        // The window writes the key list into the panel within 30 frames.
        for (int i = 0; i < 31; ++i) view_->frame();
        SceneObject* panel = world().find_path("UI/PausePanel");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->active_in_hierarchy());
        EXPECT_EQ(world().time().scale, 0.0);
        const std::string keys = world().find_path("UI/PausePanel/KeyBindingsText")->get_component<ui::Text>()->text;
        EXPECT_NE(keys.find("hook up"), std::string::npos) << keys;
        EXPECT_NE(keys.find("pause / resume"), std::string::npos) << keys;
        EXPECT_EQ(keys.find("drive"), std::string::npos) << "the truck cannot drive: " << keys;
        const RgbaImage img = screenshot();
        EXPECT_TRUE(light_panel(pixel(img, centre_of("UI/PausePanel/Resume") + Vec2(0, 25))))
            << "the panel's Resume drawn";

        tap_key(key);
        for (int i = 0; i < 2; ++i) view_->frame();
        EXPECT_FALSE(panel->active_in_hierarchy());
        EXPECT_EQ(world().time().scale, 1.0);
    }
}

}  // namespace
}  // namespace crane
