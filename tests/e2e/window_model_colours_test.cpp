// The bridge game's pictures in a real window under a virtual display (Mesa's software
// renderer): where the renderer's models stand on the screen, the picture shows their
// materials' colours: the truck's yellow, piers' stone, decks' asphalt, the river's
// blue, the red target; in the menu each bridge card shows its rendered picture, or the
// drawn bridge over water where the picture file is missing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "bridge/bb_menu.h"
#include "bridge/progress_keys.h"
#include "engine/core/game_profile.h"
#include "engine/core/mesh_renderer.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera_view.h"
#include "engine/host/game_view.h"
#include "engine/render/image_file.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/run_process.h"
#include "tests/harness/screen_colours.h"
#include "tests/harness/window_fixture.h"

namespace crane {
// Each test brings the game to a known scene or menu page in the fixture's window, takes one
// screenshot and compares pixels with what the world says should be there. Mission shots project
// the middle of each matching model through the current camera, while menu shots sample the
// rectangles of the bridge cards. Both go through one pixel reader, which turns engine screen
// positions into picture rows. The choice of level and the unlocked bridges reach a scene through
// the preferences, so those are written before the scene loads.
inline namespace CRANE_UNIT_ID {

using render::RgbaImage;
using Looks = std::function<bool(Vec3)>;

using test::grey;

class WindowModelColours : public test::WindowTest {
protected:
    // The game must be chosen before world() is used, and the first-run keys are written before
    // the window opens. ASSERT_NO_FATAL_FAILURE is needed because a failed ASSERT inside a helper
    // returns from that helper alone.
    void SetUp() override {
        test::WindowTest::SetUp();
        if (!display_ready()) return;
        ASSERT_NO_FATAL_FAILURE(use_game("bridge"));
        World& w = world();
        progress_keys::write_first_run(w.prefs());
        w.system<PhysicsWorld>();
        ASSERT_NO_FATAL_FAILURE(open_window());
    }

    void load(int scene, int location, int bridge, int level) {
        // load_scene_now takes just the scene number, so location, bridge and level have to be in
        // the preferences by then.
        progress_keys::write_choice(world().prefs(), location, bridge, level);
        const LoadResult loaded = world().load_scene_now(scene);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        for (int i = 0; i < 5; ++i) view_->frame();
        // The tutorial's messages out of the way, as a player reads them.
        auto& ui = world().system<ui::UiSystem>();
        // The tutorial object is looked up again after each press, since a frame has run and it
        // may be gone or inactive. The bound of five keeps a message that stays open from hanging
        // the test.
        for (int i = 0; i < 5; ++i) {
            SceneObject* tutor = world().find_path("UI/Tutors/Tutor0");
            if (!tutor || !tutor->active_self()) break;
            ASSERT_TRUE(ui.press_button("UI/Tutors/Tutor0/Ok").ok);
            view_->frame();
        }
        for (int i = 0; i < 3; ++i) view_->frame();
    }


    // Screen y runs up from the bottom and picture rows run down from the top: in a picture 720
    // high, y 0 reads row 719 and y 719 reads row 0. Off the picture it returns false and leaves
    // `out` alone. Channels stay 0 to 255, the scale the colour thresholds use.
    static bool pixel(const RgbaImage& img, Vec2 s, Vec3& out) {
        const int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
        if (x < 0 || x >= img.width || y < 0 || y >= img.height) return false;
        const uint8_t* p = img.at(x, y);
        out = Vec3(p[0], p[1], p[2]);
        return true;
    }

    // Of the live renderers showing `shape` (and, if given, `texture`), how many on the
    // screen show the look at their middle, and how many were on the screen.
    std::pair<int, int> looks_at(const RgbaImage& img, MeshShape shape, const std::string& texture, const Looks& looks,
                                 std::string& seen) {
        // The camera is read now, not when `img` was taken, so positions and picture agree only
        // while no frame runs between the screenshot and this call.
        const auto view = render::CameraView::of(world(), world().screen_width(), world().screen_height());
        int on_screen = 0, right = 0;
        std::ostringstream s;
        for (MeshRenderer* r : world().find_components<MeshRenderer>()) {
            if (!r->is_live() || r->mesh != shape) continue;
            if (!texture.empty() && r->main_texture.name != texture) continue;
            // The middle of the local box goes through the world matrix with w = 1, so the model's
            // position counts as well as its turn and scale.
            const Vec3 centre = Vec3(r->transform().world_matrix() * Vec4((r->bounds_min() + r->bounds_max()) * 0.5f, 1));
            float depth = 0;
            const Vec2 at = view.project(centre, &depth);
            Vec3 c;
            // A point behind the camera can still project to a place on the screen, so depth is
            // tested before the pixel is read. A model hidden behind another still counts as on
            // the screen.
            if (depth <= 0 || !pixel(img, at, c)) continue;
            ++on_screen;
            right += looks(c);
            if (on_screen <= 6) s << r->object().name() << " " << c.r << "," << c.g << "," << c.b << "; ";
        }
        seen = s.str();
        return {right, on_screen};
    }
};

TEST_F(WindowModelColours, MissionShotsShowTheirModelsMaterials) {
    // Blue is held against green so that greys fail: (200,170,60) passes as 60 < 102, while
    // (120,120,120) fails as 120 is not below 72.
    const auto yellow = [](Vec3 c) { return c.r > 70 && c.g > 60 && c.b < c.g * 0.6f; };
    const auto stone = [](Vec3 c) { return grey(c, 180, 660); };
    const auto asphalt = [](Vec3 c) { return grey(c, 20, 330); };
    const auto water = [](Vec3 c) { return c.b > c.r + 30 && c.b > 90; };
    const auto red = [](Vec3 c) { return c.r > 110 && c.r > c.g * 2.0f && c.r > c.b * 2.0f; };
    // An empty `texture` accepts any texture on that shape; `what` serves the failure messages.
    struct Want {
        MeshShape shape;
        const char* texture;
        Looks looks;
        const char* what;
    };
    const struct Shot {
        const char* name;
        int scene, location, bridge, level;
        std::vector<Want> wants;
    } shots[] = {
        {"base, first mission", 1, 0, 0, 0,
         {{MeshShape::truck, "", yellow, "the truck"},
          {MeshShape::box, "RiverWater", water, "the river"},
          {MeshShape::pier, "RedTexture", red, "the target pier"}}},
        {"base, a bridge half built", 1, 0, 2, 4,
         {{MeshShape::truck, "", yellow, "the truck"},
          {MeshShape::pier, "Stone", stone, "built piers"},
          {MeshShape::deck, "Asphalt", asphalt, "built decks"},
          {MeshShape::box, "RiverWater", water, "the river"}}},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        load(shot.scene, shot.location, shot.bridge, shot.level);
        const RgbaImage img = screenshot();
        // Positions are projected for the world's screen size but read from this picture, so a
        // picture of another size would be sampled in the wrong places.
        ASSERT_EQ(img.width, 1280);
        for (const Want& w : shot.wants) {
            std::string seen;
            const auto [right, on_screen] = looks_at(img, w.shape, w.texture, w.looks, seen);
            EXPECT_GT(on_screen, 0) << w.what << " on the screen";
            // One match is enough, because other models of the same kind may be covered at their
            // middle. The count before it tells a model out of view from one in the wrong colour.
            EXPECT_GT(right, 0) << w.what << " in its colour at its middle: " << seen;
        }
    }
}

// The bridge menu with every bridge open, location `location` picked.
void open_cards(World& world, host::GameView& view, int location) {
    // All twelve bridges are unlocked before the menu scene loads.
    for (int l = 0; l < 3; ++l)
        for (int b = 0; b < 4; ++b) progress_keys::unlock_bridge(world.prefs(), l, b);
    const LoadResult loaded = world.load_scene_now(0);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    for (int i = 0; i < 2; ++i) view.frame();
    const std::string button = "MenuCanvas/LocationsPanel/Location" + std::to_string(location);
    ASSERT_TRUE(world.system<ui::UiSystem>().press_button(button).ok);
    for (int i = 0; i < 5; ++i) view.frame();
}

std::string card_look(int b) { return "MenuCanvas/BridgePanel/Bridge" + std::to_string(b) + "/Open"; }

TEST_F(WindowModelColours, TheMenuDrawsEveryCardsPicture) {
    const LoadResult loaded = world().load_scene_now(0);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const auto* menu = world().find_component<BB_menu>();
    ASSERT_NE(menu, nullptr);
    // Copied: each location's look loads the menu afresh.
    const std::vector<SpriteRef> named[] = {menu->CardPictures0, menu->CardPictures1, menu->CardPictures2};
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE("location " + std::to_string(l));
        const std::vector<SpriteRef>& pictures = named[l];
        EXPECT_FALSE(pictures.empty()) << "the menu names pictures for every location";
        open_cards(world(), *view_, l);
        const RgbaImage shot = screenshot();
        for (std::size_t b = 0; b < pictures.size(); ++b) {
            SCOPED_TRACE(pictures[b].name);
            const auto file = test::source_dir() / "assets" / "sprites" / (pictures[b].name + ".png");
            const auto png = render::read_image(file);
            ASSERT_TRUE(png) << png.error;

            SceneObject* look = world().find_path(card_look(static_cast<int>(b)));
            ASSERT_TRUE(look && look->active_in_hierarchy());
            const auto r = look->get_component<ui::RectBox>()->screen_rect();
            // On a grid over the card, the screen shows the picture's colour there.
            int samples = 0, same = 0;
            std::ostringstream misses;
            for (int i = 1; i < 8; ++i)
                for (int j = 1; j < 6; ++j) {
                    // The points are inner ones, 7 across by 5 up, which makes 35 samples and
                    // keeps clear of the card's edges.
                    const float u = static_cast<float>(i) / 8.0f, v = static_cast<float>(j) / 6.0f;
                    Vec3 seen;
                    const Vec2 at(r.min.x + (r.max.x - r.min.x) * u, r.min.y + (r.max.y - r.min.y) * v);
                    ASSERT_TRUE(pixel(shot, at, seen));
                    const int px = static_cast<int>(u * static_cast<float>(png.image.width));
                    // v runs up the card but file rows run down, so v = 1/6 reads about five
                    // sixths of the way down the picture.
                    const int py = static_cast<int>((1.0f - v) * static_cast<float>(png.image.height));
                    Vec3 want(0.0f);
                    // Averaging a 3 by 3 block evens out the difference between the file's size
                    // and the card's. The inner grid keeps the block within any picture of at
                    // least 16 by 12 pixels.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const uint8_t* p = png.image.at(px + dx, py + dy);
                            want += Vec3(p[0], p[1], p[2]) / 9.0f;
                        }
                    const Vec3 d = glm::abs(seen - want);
                    ++samples;
                    if (std::max({d.r, d.g, d.b}) <= 24.0f)
                        ++same;
                    else if (samples - same <= 4)
                        misses << "(" << u << "," << v << ") screen " << seen.r << "," << seen.g << "," << seen.b
                               << " picture " << want.r << "," << want.g << "," << want.b << "; ";
                }
            // Four fifths must match, in whole numbers: of 35 samples 28 pass (280 >= 280) and 27
            // fail (270 < 280).
            EXPECT_GE(same * 10, samples * 8) << same << " of " << samples << " match: " << misses.str();
        }
    }
}

TEST_F(WindowModelColours, ACardWithoutItsPictureFileShowsTheDrawnBridgeOverWater) {
    open_cards(world(), *view_, 0);
    // A name with no picture file: the renderer's stand-in bridge.
    SceneObject* look = world().find_path(card_look(0));
    ASSERT_TRUE(look && look->active_in_hierarchy());
    look->get_component<ui::Image>()->sprite.name = "Bridge97";
    // The new name can show in the screenshot only after another frame is drawn.
    view_->frame();
    const RgbaImage img = screenshot();
    const auto r = look->get_component<ui::RectBox>()->screen_rect();
    Vec3 sea, sky;
    // Rectangle y runs upwards, so 0.1 is near the card's bottom and 0.85 near its top.
    ASSERT_TRUE(pixel(img, {r.min.x + (r.max.x - r.min.x) * 0.5f + 3, r.min.y + (r.max.y - r.min.y) * 0.1f}, sea));
    ASSERT_TRUE(pixel(img, {r.min.x + (r.max.x - r.min.x) * 0.12f, r.min.y + (r.max.y - r.min.y) * 0.85f}, sky));
    EXPECT_GT(sea.b, sea.r + 40) << "water along the bottom";
    EXPECT_GT(sky.b, sky.r + 20) << "sky along the top";
    EXPECT_GT(sky.r + sky.g + sky.b, sea.r + sea.g + sea.b + 100) << "the sky lighter than the water";
}

}  // namespace
}  // namespace crane
