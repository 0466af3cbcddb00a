// The game in a real window, under a virtual display drawn by Mesa's software renderer:
// what the screenshot shows where the scene puts things, and SDL events from the
// window reaching the UI, the axes, the time scale and the screen size.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <fstream>

#include "engine/core/mesh_renderer.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/terrain_look.h"
#include "engine/render/batch_planner.h"
#include "engine/render/camera_view.h"
#include "engine/host/game_view.h"
#include "engine/render/image_file.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/slider.h"
#include "engine/ui/key_help.h"
#include "engine/ui/text.h"
#include "tests/harness/screen_colours.h"
#include "tests/engine/render/render_probe.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/run_process.h"
#include "tests/harness/window_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::pixel;

using test::RenderTestProbe;

// A red box on green ground seen from a camera behind and above, a tall pole whose
// shadow falls on open ground, a magenta box with a picture file for its texture, and a
// canvas with a blue button and its white label. The game program knows no test
// classes, so its copy has no probe to call.
std::string fixture_scene(bool with_probe = true) {
    const std::string probe = with_probe ? R"({"name": "Probe", "components": [{"type": "RenderTestProbe"}]},)" : "";
    const std::string click =
        with_probe ? R"(, "on_click": [{"target": "Probe", "class": "RenderTestProbe", "operation": "Clicked"}])" : "";
    return R"({"objects": [
  {"name": "Camera", "position": [0, 4, -9], "rotation": [18, 0, 0], "components": [{"type": "Camera", "main": true}]},
  {"name": "Light", "components": [{"type": "SceneLighting", "fog_start": 200, "fog_end": 400, "shadow_strength": 0.8}]},
  {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "plane", "mesh_size": [60, 1, 60], "main_texture": "GrassTexture"}]},
  {"name": "Target", "position": [0, 0.5, 0], "components": [{"type": "MeshRenderer", "main_texture": "RedTexture"}]},
  {"name": "Pole", "position": [-3, 2, 2], "components": [{"type": "MeshRenderer", "mesh_size": [0.4, 4, 0.4], "colour": [0.8, 0.8, 0.8, 1]}]},
  {"name": "Crate", "position": [3, 0.5, 1], "components": [{"type": "MeshRenderer", "main_texture": "Checker"}]},
  )" + probe + R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectBox"}], "children": [
    {"name": "Go", "components": [
      {"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "anchored_position": [40, 40], "size": [240, 90]},
      {"type": "Image", "colour": [0.1, 0.3, 0.9, 1]},
      {"type": "Button")" + click + R"(}],
     "children": [{"name": "Label", "components": [
      {"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"type": "Text", "text": "GO", "font_size": 60, "alignment": "middle_centre", "colour": [1, 1, 1, 1], "raycast_target": false}]}]}]},
  {"name": "Events", "components": [{"type": "EventDispatcher"}]}]})";
}

class GameWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        if (!display_ready()) return;
        const auto textures = std::filesystem::path(dir_) / "assets" / "textures";
        std::filesystem::create_directories(textures);
        // A picture for "Checker": magenta and white squares.
        render::RgbaImage img;
        img.width = img.height = 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool white = ((x / 4) + (y / 4)) % 2 == 1;
                img.pixels.insert(img.pixels.end(), {255, static_cast<uint8_t>(white ? 255 : 0), 255, 255});
            }
        const Result written = render::write_png(textures / "Checker.png", img);
        ASSERT_TRUE(written) << written.error;

        ASSERT_TRUE(fx_.load(fixture_scene()));
        ASSERT_NO_FATAL_FAILURE(open_window(std::filesystem::path(dir_) / "assets"));
        view_->frame();
        probe_ = world().find_path("Probe")->get_component<RenderTestProbe>();
    }

    Vec2 projected(const std::string& path, Vec3 offset = {}) {
        const SceneObject* o = world().find_path(path);
        EXPECT_NE(o, nullptr) << path;
        const auto view = render::CameraView::of(world(), world().screen_width(), world().screen_height());
        return view.project(o ? o->transform().position() + offset : offset);
    }

    Vec2 centre_of(const std::string& path) {
        return world().find_path(path)->get_component<ui::RectBox>()->screen_rect().centre();
    }

    void push_window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    const test::TempFolder scratch_{"render-window", test::TempFolder::Keep::on_failure};
    const std::string dir_ = scratch_.str();
    RenderTestProbe* probe_ = nullptr;
};

bool reddish(Vec3 c) { return c.r > 150 && c.g < 70 && c.b < 70; }
bool greenish(Vec3 c) { return c.g > c.r * 1.3f && c.g > c.b * 1.3f && c.g > 40; }
bool blueish(Vec3 c) { return c.b > 180 && c.r < 60 && c.g < 110; }
bool magentaish(Vec3 c) { return c.r > 120 && c.b > 120 && c.g < 60; }
float brightness(Vec3 c) { return c.r + c.g + c.b; }

TEST_F(GameWindowTest, ScreenshotShowsTheSceneWhereItIs) {
    EXPECT_EQ(world().screen_width(), 1280);
    EXPECT_EQ(world().screen_height(), 720);
    const render::RgbaImage img = screenshot();
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    EXPECT_TRUE(reddish(pixel(img, projected("Target")))) << "the red box at its projected centre";
    // The checker picture: its magenta squares show on the crate's front face.
    int magenta = 0;
    const Vec2 crate = projected("Crate", {0, 0, -0.5f});
    for (int dy = -15; dy <= 15; dy += 3)
        for (int dx = -15; dx <= 15; dx += 3) magenta += magentaish(pixel(img, crate + Vec2(dx, dy)));
    EXPECT_GT(magenta, 10);
    EXPECT_TRUE(greenish(pixel(img, projected("Target", {-2.5f, -0.5f, -2.0f})))) << "grass in front of the box";
    // The sky's tint above the horizon, paling towards it: between the fog's colour and
    // the sky's, and blue.
    const Vec3 sky = pixel(img, {640, 715});
    const Vec3 want = render::LightingSettings{}.sky_colour * 255.0f;
    const Vec3 pale = glm::mix(render::LightingSettings{}.fog_colour, Vec3(1.0f), 0.25f) * 255.0f;
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(sky[k], std::min(want[k], pale[k]) - 3) << "channel " << k;
        EXPECT_LE(sky[k], std::max(want[k], pale[k]) + 3) << "channel " << k;
    }
    EXPECT_GT(sky.b, sky.r + 20);

    // The pole's shadow falls where the sun's rays past it meet the ground.
    const Vec3 d = render::LightingSettings{}.sun_direction();
    const Vec3 shade = Vec3(-3, 2.4f, 2) + d * (2.4f / -d.y);
    const auto view = render::CameraView::of(world(), 1280, 720);
    const Vec3 in_shadow = pixel(img, view.project(shade));
    const Vec3 in_sun = pixel(img, view.project(shade + Vec3(2.5f, 0, 0)));
    EXPECT_TRUE(greenish(in_shadow));
    EXPECT_TRUE(greenish(in_sun));
    EXPECT_LT(brightness(in_shadow), brightness(in_sun) * 0.7f);

    // The button, its label in white over it, drawn over the scene.
    const Vec2 go = centre_of("Canvas/Go");
    EXPECT_TRUE(blueish(pixel(img, go + Vec2(-100, -35))));
    int white = 0;
    for (int dy = -25; dy <= 25; ++dy)
        for (int dx = -40; dx <= 40; ++dx) white += brightness(pixel(img, go + Vec2(dx, dy))) > 700;
    EXPECT_GT(white, 150) << "the label's letters";
}

// The scene's highlight texture marks a target a player must find from any camera: it
// glows, a red ring stands round it and it shows through what stands in front of it.
TEST_F(GameWindowTest, TheHighlightedTargetShowsThroughAWallInFrontOfIt) {
    SceneObject& wall = world().create_object("Wall");
    wall.transform().set_position(Vec3(0, 1.5f, -4));
    auto& r = wall.add_component<MeshRenderer>();
    r.mesh_size = {3, 3, 0.2f};
    r.main_texture.name = "WhiteWall";
    view_->frame();
    const render::RgbaImage plain = screenshot();
    const Vec2 middle = projected("Target");
    const Vec3 hidden = pixel(plain, middle);
    EXPECT_FALSE(reddish(hidden)) << "without the highlight the wall hides the box";

    world().find_path("Light")->get_component<render::SceneLighting>()->highlight_texture = "RedTexture";
    view_->frame();
    const render::RgbaImage img = screenshot();
    const Vec3 through = pixel(img, middle);
    EXPECT_GT(through.r, through.g * 1.5f) << "the box shows red through the wall";
    EXPECT_GT(through.r, through.b * 1.5f);
    // The wall well to the side of the box keeps its own colour.
    const Vec3 side = pixel(img, projected("Wall", {1.3f, 0.7f, 0}));
    EXPECT_LT(std::abs(side.r - side.g), 30.0f);
}

// The stored graphics quality: high lays a surface pattern on the grass, low leaves it
// one plain colour of about the same shade.
TEST_F(GameWindowTest, TheLowGraphicsQualityDrawsPlainColours) {
    auto spread_and_mean = [&](const render::RgbaImage& img) {
        const Vec2 at = projected("Target", {-3.0f, -0.5f, -2.5f});
        float lo = 1e9f, hi = -1e9f, sum = 0;
        int n = 0;
        for (int dy = -12; dy <= 12; dy += 2)
            for (int dx = -12; dx <= 12; dx += 2) {
                const float g = pixel(img, at + Vec2(dx, dy)).g;
                lo = std::min(lo, g);
                hi = std::max(hi, g);
                sum += g;
                ++n;
            }
        return std::pair<float, float>(hi - lo, sum / static_cast<float>(n));
    };
    const auto [high_spread, high_mean] = spread_and_mean(screenshot());
    world().prefs().set_int(host::GameView::graphics_quality_key, 0);
    view_->frame();
    const auto [low_spread, low_mean] = spread_and_mean(screenshot());
    EXPECT_GT(high_spread, 12.0f) << "the grass pattern";
    EXPECT_LT(low_spread, 4.0f) << "one plain green";
    EXPECT_NEAR(low_mean, high_mean, high_mean * 0.2f) << "about the same shade either way";
}

TEST_F(GameWindowTest, AThousandBoxesTakeAFewDrawCallsAndStillFramesReuseTheShadows) {
    for (int i = 0; i < 1000; ++i) {
        SceneObject& o = world().create_object("Pile" + std::to_string(i));
        o.transform().set_position(Vec3(-20 + (i % 40), 0.5f + (i / 400), 10 + (i / 40 % 10)));
        auto& r = o.add_component<MeshRenderer>();
        r.main_texture.name = i % 2 ? "Concrete" : "Checker";
        r.colour = Vec4(1, 1, 1 - (i % 5) * 0.1f, 1);
    }
    for (int i = 0; i < render::BatchPlanner::settle_frames + 2; ++i) view_->frame();
    const render::FrameStats still = view_->last_stats();
    EXPECT_EQ(still.instances, 1004);
    EXPECT_LE(still.draw_calls, 8);
    EXPECT_GE(still.triangles, 12u * 1000u);
    EXPECT_EQ(still.shadow_draw_calls, 0) << "nothing moved: the shadow map stands";
    EXPECT_EQ(still.batches_uploaded, 0);
    EXPECT_EQ(still.ui_draw_calls, 1) << "the button and its label share the font's texture";

    world().find_path("Pile7")->transform().move({0, 0, 1}, Space::world);
    view_->frame();
    const render::FrameStats moved = view_->last_stats();
    EXPECT_GT(moved.shadow_draw_calls, 0);
    EXPECT_LE(moved.draw_calls, 16);
    EXPECT_GE(moved.batches_uploaded, 2);  // the moving one, and the resting one it left
}

// A sandy terrain with a raised ridge across it whose weights put it on a blue layer.
TEST_F(GameWindowTest, TerrainsShowTheirHeightsAndLayers) {
    SceneObject& t = world().create_object("Land");
    t.set_active(false);  // sizes apply before the terrain is made
    t.transform().set_position({-20, 0, 4});
    auto& terrain = t.add_component<HeightfieldTerrain>();
    TerrainDef def = terrain.def();
    def.size = {40, 8, 20};
    def.heightmap_resolution = 33;
    def.alphamap_resolution = 32;
    def.alpha_layers = 2;
    terrain.apply(def);
    auto& look = t.add_component<render::TerrainLook>();
    look.layer_textures = {TextureRef{"Sand"}, TextureRef{"BlueSteel"}};
    t.set_active(true);
    ASSERT_EQ(terrain.heightmap_resolution(), 33);
    // Height rows 15..17 (z from 13.4 to 14.6) at 2 units, their weights on layer 1.
    terrain.write_heights(0, 15, HeightWindow(33, 3, 0.25f));
    WeightWindow w(32, 5, 2, 0.0f);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 32; ++x) w.at(z, x, 1) = 1.0f;
    terrain.write_weights(0, 14, w);
    world().find_path("Ground")->get_component<MeshRenderer>()->set_enabled(false);
    view_->frame();
    const render::RgbaImage img = screenshot();
    const auto view = render::CameraView::of(world(), 1280, 720);
    for (float x : {-8.0f, 8.0f}) {
        SCOPED_TRACE(x);
        const Vec3 flat = pixel(img, view.project({x, 0, 8}));
        EXPECT_GT(flat.r, flat.b + 40) << "sand in front of the ridge";
        // Over flat ground this line of sight would run past the terrain's far edge
        // into the sky; the ridge stops it, in its own layer's colour.
        const Vec3 top = pixel(img, view.project({x, 2, 14}));
        EXPECT_GT(top.b, top.r + 40) << "the ridge's top, blue";
    }
}

// Widgets over the scene: canvas sort order over hierarchy order, pressed and disabled
// buttons, a slider's plain track.
TEST_F(GameWindowTest, WidgetsShowTheirStateAndOrder) {
    auto image = [&](SceneObject& parent, const std::string& name, Vec2 at, Vec2 size, Vec4 colour) -> SceneObject& {
        SceneObject& o = world().create_object(name, &parent);
        auto& box = o.add_component<ui::RectBox>();
        box.anchor_min = box.anchor_max = box.pivot = {0, 0};
        box.anchored_position = at;
        box.size = size;
        o.add_component<ui::Image>().colour = colour;
        return o;
    };
    // "Front" comes first in the hierarchy but sorts above "Back".
    SceneObject& front = world().create_object("Front");
    front.add_component<ui::Canvas>().sort_order = 5;
    front.add_component<ui::RectBox>();
    SceneObject& back = world().create_object("Back");
    back.add_component<ui::Canvas>();
    back.add_component<ui::RectBox>();
    image(front, "Red", {600, 400}, {100, 100}, {1, 0, 0, 1});
    image(back, "Green", {650, 450}, {100, 100}, {0, 1, 0, 1});
    SceneObject& slider = world().create_object("Volume", &back);
    auto& box = slider.add_component<ui::RectBox>();
    box.anchor_min = box.anchor_max = box.pivot = {0, 0};
    box.anchored_position = {800, 600};
    box.size = {400, 40};
    slider.add_component<ui::Slider>().set_value(0.25f);
    view_->frame();

    const Vec2 go = centre_of("Canvas/Go") + Vec2(-100, -35);  // beside the label
    render::RgbaImage img = screenshot();
    EXPECT_TRUE(reddish(pixel(img, {680, 480}))) << "the higher sort order on top";
    EXPECT_TRUE(greenish(pixel(img, {720, 520})));
    const Vec3 normal = pixel(img, go);
    const Vec3 filled = pixel(img, {800 + 400 * 0.1f, 620});
    const Vec3 empty = pixel(img, {800 + 400 * 0.6f, 620});
    EXPECT_GT(filled.b, filled.r + 60) << "the fill up to the value";
    EXPECT_LT(brightness(empty), brightness(filled));

    // Held down (no release yet): darker.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = static_cast<int>(go.x);
    down.button.y = 719 - static_cast<int>(go.y);
    SDL_PushEvent(&down);
    view_->frame();
    img = screenshot();
    const Vec3 pressed = pixel(img, go);
    EXPECT_LT(pressed.b, normal.b - 30);
    EXPECT_NEAR(pressed.b / normal.b, render::pressed_look({1, 1, 1, 1}).b, 0.05f);
    // Not interactable: greyed out and see-through.
    world().find_path("Canvas/Go")->get_component<ui::Button>()->set_interactable(false);
    view_->frame();
    img = screenshot();
    const Vec3 disabled = pixel(img, go);
    EXPECT_LT(std::abs(disabled.b - disabled.r), std::abs(normal.b - normal.r) * 0.6f);
}

TEST_F(GameWindowTest, ClicksAndKeysFromSdlReachTheGame) {
    const Vec2 go = centre_of("Canvas/Go");
    push_click(go);
    view_->frame();
    EXPECT_EQ(probe_->count("Clicked"), 1);
    push_click(go + Vec2(0, 200));  // above the button: nothing there
    view_->frame();
    EXPECT_EQ(probe_->count("Clicked"), 1);

    push_key(SDL_KEYDOWN, SDL_SCANCODE_W);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_Q);
    view_->frame();
    EXPECT_EQ(world().axes().get("Vertical2"), 1.0f);
    EXPECT_EQ(world().axes().get("Moving"), -1.0f);
    push_key(SDL_KEYUP, SDL_SCANCODE_W);
    view_->frame();
    EXPECT_EQ(world().axes().get("Vertical2"), 0.0f);
    EXPECT_EQ(world().axes().get("Moving"), -1.0f);

    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    view_->frame();
    EXPECT_EQ(world().time_scale(), 0.0);
    EXPECT_EQ(world().axes().get("Moving"), 0.0f);  // keys let go with the focus
    push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
    view_->frame();
    EXPECT_EQ(world().time_scale(), 1.0);

    // The key list reaches the text the scene marked for it, whatever its name, and no other.
    SceneObject& help = world().create_object("Keys", world().find_path("Canvas"));
    help.add_component<ui::Text>();
    help.add_component<ui::KeyHelp>();
    SceneObject& named = world().create_object("KeyBindingsText", world().find_path("Canvas"));
    named.add_component<ui::Text>();
    for (int i = 0; i < 31; ++i) view_->frame();
    EXPECT_NE(help.get_component<ui::Text>()->text.find("R: hook up"), std::string::npos);
    EXPECT_EQ(named.get_component<ui::Text>()->text, "");

    push_window(SDL_WINDOWEVENT_CLOSE);
    view_->frame();
    EXPECT_TRUE(world().quit_requested());
}

TEST_F(GameWindowTest, ResizingKeepsTheUiAnchoredAndTheSceneInView) {
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 960, 600);
    for (int i = 0; i < 10 && world().screen_width() != 960; ++i) {
        SDL_Delay(20);
        view_->frame();
    }
    ASSERT_EQ(world().screen_width(), 960);
    ASSERT_EQ(world().screen_height(), 600);
    view_->frame();
    const render::RgbaImage img = screenshot();
    ASSERT_EQ(img.width, 960);
    ASSERT_EQ(img.height, 600);
    EXPECT_TRUE(reddish(pixel(img, projected("Target"))));
    const auto rect = world().find_path("Canvas/Go")->get_component<ui::RectBox>()->screen_rect();
    EXPECT_LT(rect.min.x, 60.0f);  // still near the bottom-left corner, scaled with the screen
    EXPECT_LT(rect.min.y, 60.0f);
    EXPECT_TRUE(blueish(pixel(img, rect.min + Vec2(5, 5))));
}

TEST_F(GameWindowTest, ScreenshotFailsCleanlyOnABadPath) {
    const Result shot = view_->screenshot(dir_ + "/no/such/folder/shot.png");
    EXPECT_FALSE(shot);
    EXPECT_NE(shot.error.find("no/such/folder"), std::string::npos) << shot.error;
}

// The whole program in a window: a script's screenshot, and --screenshot at the end.
TEST_F(GameWindowTest, TheGameTakesScreenshots) {
    view_.reset();
    const auto assets = std::filesystem::path(dir_) / "assets";
    std::filesystem::create_directories(assets / "games");
    std::filesystem::create_directories(assets / "scenes");
    std::ofstream(assets / "games" / "window.json") << R"({"scenes": ["window_fixture"], "package": "com.test.window"})";
    std::ofstream(assets / "scenes" / "window_fixture.json") << fixture_scene(false);
    const std::string script = dir_ + "/shot.txt";
    std::ofstream(script) << "frames 2\nscreenshot " << dir_ << "/scripted.png\nquit\n";
    const auto r = test::run_crane({"--game", (assets / "games" / "window.json").string(), "--data-dir", dir_ + "/data",
                                    "--script", script, "--screenshot", dir_ + "/last.png"});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* name : {"/scripted.png", "/last.png"}) {
        auto img = render::read_image(dir_ + name);
        ASSERT_TRUE(img) << img.error;
        EXPECT_EQ(img.image.width, 1280);
        EXPECT_EQ(img.image.height, 720);
        // The red box, straight ahead of the camera a little below the middle.
        const uint8_t* p = img.image.at(640, 400);
        EXPECT_TRUE(reddish(Vec3(p[0], p[1], p[2]))) << name;
    }
}

}  // namespace
}  // namespace crane
