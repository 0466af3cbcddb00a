// The shipped UI in a real window under a virtual display: on every picture button of
// the yard's and the bridge's play scenes the caption's pixels keep off the picture and
// stay on the button; the yard menu's locked levels look locked over a drawn yard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/progress_keys.h"
#include "engine/core/game_profile.h"
#include "engine/physics/physics_world.h"
#include "engine/render/button_face.h"
#include "menus/button_icon.h"
#include "engine/host/game_view.h"
#include "engine/render/image_file.h"
#include "menus/sprite_stand_in.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"
#include "tests/harness/window_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using render::RgbaImage;

Vec3 pixel(const RgbaImage& img, int x, int y) {
    // Engine screen rows run up from the bottom; the picture's run down from the top.
    const int row = img.height - 1 - y;
    if (x < 0 || x >= img.width || row < 0 || row >= img.height) return Vec3(-1000);
    const uint8_t* p = img.at(x, row);
    return Vec3(p[0], p[1], p[2]);
}
Vec3 pixel(const RgbaImage& img, Vec2 at) { return pixel(img, static_cast<int>(at.x), static_cast<int>(at.y)); }
float difference(Vec3 a, Vec3 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
float sum(Vec3 c) { return c.r + c.g + c.b; }

class WindowButtons : public test::WindowTest {
protected:
    void open(const char* game, int scene) {
        ASSERT_NO_FATAL_FAILURE(use_game(game));
        World& w = world();
        w.system<PhysicsWorld>();
        ASSERT_NO_FATAL_FAILURE(open_window());
        const LoadResult loaded = w.load_scene_now(scene);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        frames(2);
    }
    void press(const std::string& path) {
        const auto r = world().system<ui::UiSystem>().press_button(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.error;
        frames(1);
    }
    ui::ScreenRect rect_of(const std::string& path) {
        const SceneObject* o = world().find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->get_component<ui::RectBox>()->screen_rect() : ui::ScreenRect{};
    }

    // Every shown picture button with a shown caption: the caption drawn and hidden, and
    // the pixels that change with it (less those the scene behind changes by itself)
    // stay out of the picture's square and inside the button.
    void captions_keep_off_their_pictures(int at_least) {
        struct Captioned {
            std::string path;
            ui::ScreenRect button;
            render::ButtonFaceLayout face;
            std::vector<SceneObject*> captions;
        };
        std::vector<Captioned> found;
        std::vector<SceneObject*> stack;
        for (const auto& root : world().roots()) stack.push_back(root.get());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->active_in_hierarchy()) continue;
            for (std::size_t i = 0; i < o->child_count(); ++i) stack.push_back(o->child(i));
            const auto* image = o->get_component<ui::Image>();
            if (!image) continue;
            const ButtonIcon icon = button_icon_for(image->sprite.name);
            if (icon == ButtonIcon::none || icon == ButtonIcon::coin || icon == ButtonIcon::bridge)
                continue;
            if (sprite_stand_in(image->sprite.name).shape != SpriteStandIn::Shape::panel) continue;
            Captioned c;
            c.path = o->path();
            c.button = o->get_component<ui::RectBox>()->screen_rect();
            c.face = render::button_face_layout(c.button.min, c.button.max, 3.0f, 5.0f);
            for (std::size_t i = 0; i < o->child_count(); ++i)
                if (o->child(i)->active_self() && o->child(i)->get_component<ui::Text>()) c.captions.push_back(o->child(i));
            if (!c.captions.empty()) found.push_back(std::move(c));
        }
        ASSERT_GE(static_cast<int>(found.size()), at_least) << "picture buttons with captions on the screen";

        const RgbaImage with = screenshot();
        for (auto& c : found)
            for (SceneObject* t : c.captions) t->set_active(false);
        frames(1);
        const RgbaImage without = screenshot();
        frames(1);
        const RgbaImage again = screenshot();
        for (auto& c : found)
            for (SceneObject* t : c.captions) t->set_active(true);
        frames(1);

        for (const auto& c : found) {
            SCOPED_TRACE(c.path);
            int on_picture = 0, off_button = 0, in_room = 0;
            const Vec2 lo = c.button.min - Vec2(8), hi = c.button.max + Vec2(8);
            for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y)
                for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
                    const Vec3 b = pixel(without, x, y);
                    if (b.r < 0 || difference(pixel(with, x, y), b) < 90 || difference(b, pixel(again, x, y)) > 30) continue;
                    const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    const bool in_icon = p.x > c.face.icon_min.x + 1 && p.x < c.face.icon_max.x - 1 &&
                                         p.y > c.face.icon_min.y + 1 && p.y < c.face.icon_max.y - 1;
                    on_picture += in_icon;
                    off_button += !c.button.contains(p);
                    in_room += p.x >= c.face.caption_min.x && p.x <= c.face.caption_max.x &&
                               p.y >= c.face.caption_min.y && p.y <= c.face.caption_max.y;
                }
            EXPECT_EQ(on_picture, 0) << "caption pixels on the picture";
            EXPECT_EQ(off_button, 0) << "caption pixels off the button";
            EXPECT_GT(in_room, 20) << "the caption is drawn in its room";
        }
    }
};

TEST_F(WindowButtons, TheYardPlaySceneCaptionsKeepOffTheirPictures) {
    open("yard", 0);
    for (const char* b : {"UI/MainPage/Play", "UI/CountryPage/Country0", "UI/LocationsPage/Location0",
                          "UI/LevelsPage/Level0"})
        press(b);
    frames(3);
    ASSERT_EQ(world().scene_name(), "game");
    // The tutorial's start button, then the top bar's pause and camera buttons.
    captions_keep_off_their_pictures(1);
    press("UI/Tutorials/L0V0/StartButton");
    frames(10);
    captions_keep_off_their_pictures(2);
    // The pause panel's row of three (the controls step aside meanwhile).
    press("Controls/PauseButton");
    frames(2);
    ASSERT_TRUE(world().find_path("UI/PausePanel")->active_in_hierarchy());
    captions_keep_off_their_pictures(3);
}

TEST_F(WindowButtons, TheBridgeMissionCaptionsKeepOffTheirPictures) {
    progress_keys::write_first_run(world().prefs());
    progress_keys::write_choice(world().prefs(), 0, 0, 0);
    open("bridge", 1);
    ASSERT_EQ(world().scene_name(), "bridge_base");
    for (int i = 0; i < 5 && world().find_path("UI/Tutors/Tutor0")->active_self(); ++i) press("UI/Tutors/Tutor0/Ok");
    // The start button and the top bar (the hook buttons' words are their own, drawn
    // by the stand-in, and checked without a window).
    captions_keep_off_their_pictures(5);
    press("UI/Pause");
    frames(2);
    ASSERT_TRUE(world().find_path("UI/PausePanel")->active_in_hierarchy());
    captions_keep_off_their_pictures(3);
}

TEST_F(WindowButtons, TheYardMenusLockedLevelsLookLockedOverADrawnYard) {
    open("yard", 0);
    for (const char* b : {"UI/MainPage/Play", "UI/CountryPage/Country0", "UI/LocationsPage/Location0"}) press(b);
    frames(2);
    ASSERT_TRUE(world().find_path("UI/LevelsPage")->active_in_hierarchy());
    const RgbaImage img = screenshot();
    ASSERT_EQ(img.width, 1280);

    // A new player: the first level open, the second locked.
    const ui::ScreenRect open_level = rect_of("UI/LevelsPage/Level0"), locked = rect_of("UI/LevelsPage/Level1");
    auto face_brightness = [&](const ui::ScreenRect& r) {
        float total = 0;
        for (int i = 0; i < 8; ++i) total += sum(pixel(img, r.min + Vec2(10.0f + static_cast<float>(i), 12.0f)));
        return total / 8.0f;
    };
    EXPECT_GT(face_brightness(open_level), face_brightness(locked) + 60.0f) << "the locked face is dimmed";
    // A padlock's dark body on the locked level, in the square a picture takes.
    const auto lock = render::button_face_layout(locked.min, locked.max, 3.0f, 5.0f);
    const Vec2 body = lock.icon_min + (lock.icon_max - lock.icon_min) * Vec2(0.3f, 0.25f);
    EXPECT_LT(sum(pixel(img, body)), 300.0f) << "the padlock";
    // It keeps its number; the open one shows the word over its number instead.
    EXPECT_TRUE(world().find_path("UI/LevelsPage/Level1/Number")->active_self());
    EXPECT_FALSE(world().find_path("UI/LevelsPage/Level1/Text")->active_self());
    EXPECT_TRUE(world().find_path("UI/LevelsPage/Level0/Text")->active_self());
    // The locked level's star row is not an empty box: no dark rim where its corner is.
    const ui::ScreenRect stars = rect_of("UI/LevelsPage/Level1/Image");
    EXPECT_GT(sum(pixel(img, stars.min + Vec2(1, 1))), 400.0f) << "a rim around the star row";

    // Sky over the yard, not one flat colour: blue overhead, grey ground at the foot.
    const Vec3 sky = pixel(img, 640, 712), ground = pixel(img, 640, 60);
    EXPECT_GT(sky.b, sky.r + 40.0f) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_LT(std::abs(ground.b - ground.r), 25.0f) << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_LT(sum(ground), sum(sky));
}

}  // namespace
}  // namespace crane
