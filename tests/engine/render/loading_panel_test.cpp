// The loading panel in a real window under a virtual display: each progress report of a
// scene load is drawn as a bar filled that far on a plain background, then the new
// scene takes the window again.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/render/camera_view.h"
#include "engine/host/game_view.h"
#include "engine/render/image_file.h"
#include "engine/render/loading_panel.h"
#include "engine/render/renderer.h"
#include "tests/harness/screen_colours.h"
#include "tests/harness/temp_folder.h"
#include "tests/harness/window_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::pixel;

using render::LoadingPanel;
using render::RgbaImage;

const char* const red_box_scene = R"({"objects": [
  {"name": "Camera", "position": [0, 2, -6], "components": [{"type": "Camera", "main": true}]},
  {"name": "Box", "position": [0, 2, 0], "components": [{"type": "MeshRenderer", "mesh_size": [2, 2, 2], "main_texture": "RedTexture"}]}]})";

const char* const empty_scene = R"({"objects": [{"name": "Nothing"}]})";

struct Report {
    float progress = -1;
    RgbaImage picture;
};

bool near(Vec3 c, Vec4 want) {
    const Vec3 w = Vec3(want) * 255.0f;
    return std::abs(c.r - w.r) < 4 && std::abs(c.g - w.g) < 4 && std::abs(c.b - w.b) < 4;
}

using LoadingPanelWindow = test::WindowTest;

TEST_F(LoadingPanelWindow, EachProgressReportShowsTheBarFilledThatFar) {
    const test::TempFolder scene_folder("loading-panel");
    const std::filesystem::path dir = scene_folder.path();
    std::ofstream(dir / "first.json") << empty_scene;
    std::ofstream(dir / "boxed.json") << red_box_scene;
    World& w = world();
    GameProfile profile = w.profile();
    profile.scenes = {{"first", dir / "first.json"}, {"boxed", dir / "boxed.json"}};
    w.set_profile(std::move(profile));
    ASSERT_TRUE(w.load_scene_now(0).ok);

    // Read back in the handler the world had before the window: after the panel is
    // drawn, before it is shown.
    std::vector<Report> reports;
    std::vector<std::string> scenes;
    bool windowed = true;
    w.on_scene_progress = [&](std::string_view scene, float progress) {
        scenes.emplace_back(scene);
        reports.push_back({progress, windowed ? render::Renderer::read_pixels(w.screen_width(), w.screen_height())
                                              : RgbaImage{}});
    };
    ASSERT_NO_FATAL_FAILURE(open_window(dir));
    view_->frame();

    // The game's way: asked for during a frame, loaded at its end.
    w.load_scene("boxed");
    view_->frame();
    ASSERT_EQ(w.scene_name(), "boxed");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(scenes, (std::vector<std::string>{"boxed", "boxed", "boxed"}));

    const LoadingPanel panel = LoadingPanel::for_screen(1280, 720);
    const float mid_y = (panel.bar_min.y + panel.bar_max.y) * 0.5f;
    const float expected[] = {0.0f, 0.5f, 1.0f};
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const Report& r = reports[i];
        SCOPED_TRACE("progress " + std::to_string(r.progress));
        EXPECT_FLOAT_EQ(r.progress, expected[i]);
        ASSERT_EQ(r.picture.width, 1280);
        // The background alone in the corners and where the box will be; the frame round the bar.
        EXPECT_TRUE(near(pixel(r.picture, {5, 5}), LoadingPanel::background));
        EXPECT_TRUE(near(pixel(r.picture, {1275, 715}), LoadingPanel::background));
        EXPECT_TRUE(near(pixel(r.picture, {panel.bar_min.x - panel.edge * 0.5f, mid_y}), LoadingPanel::frame));
        // Along the bar: filled up to the progress, the empty track after it.
        for (float along : {0.05f, 0.3f, 0.7f, 0.95f}) {
            SCOPED_TRACE("at " + std::to_string(along));
            const Vec2 at(panel.bar_min.x + (panel.bar_max.x - panel.bar_min.x) * along, mid_y);
            EXPECT_TRUE(near(pixel(r.picture, at), along < r.progress ? LoadingPanel::fill : LoadingPanel::track));
        }
    }

    // The next frame is the new scene's: the red box straight ahead.
    view_->frame();
    const RgbaImage after = screenshot();
    ASSERT_EQ(after.width, 1280);
    const Vec2 box = render::CameraView::of(w, 1280, 720).project(w.find_path("Box")->transform().position());
    const Vec3 c = pixel(after, box);
    EXPECT_TRUE(c.r > 150 && c.g < 70 && c.b < 70) << c.r << " " << c.g << " " << c.b;

    // The window gone, the world's own handler is back.
    view_.reset();
    windowed = false;
    ASSERT_TRUE(w.load_scene_now(0).ok);
    EXPECT_EQ(reports.size(), 6u);
}

}  // namespace
}  // namespace crane
