// The depot's first yard level in a real window under a virtual display, chosen through
// the yard menu: the screenshot shows the crane's lattice mast and boom, the waiting
// container, the drop place's marker and the on-screen controls where the scene puts them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_profile.h"
#include "engine/core/mesh_renderer.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera_view.h"
#include "engine/host/game_view.h"
#include "engine/render/image_file.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/ui_system.h"
#include "yard/main.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"
#include "tests/harness/screen_colours.h"
#include "tests/harness/window_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using render::RgbaImage;

using test::pixel;
using test::reddish;
using test::light_panel;
using test::mesh_centre;

bool greenish(Vec3 c) { return c.g > 90 && c.g > c.r * 1.5f && c.g > c.b * 1.5f; }
// The crane's yellow, lit or in the shade of its own boom: red and green well over blue.
bool crane_yellow(Vec3 c) { return c.r > 50 && c.g > 40 && c.b < c.g * 0.5f && c.r > c.b * 2.0f; }
bool cyanish(Vec3 c) { return c.g > 110 && c.b > 110 && c.r < c.g * 0.6f; }
bool whitish(Vec3 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// How many pixels within `radius` of a screen point (a square) pass the test.
template <class Test>
int count_near(const RgbaImage& img, Vec2 screen, int radius, Test test) {
    int n = 0;
    const int cx = static_cast<int>(screen.x), cy = img.height - 1 - static_cast<int>(screen.y);
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (x < 0 || x >= img.width || y < 0 || y >= img.height) continue;
            const uint8_t* p = img.at(x, y);
            n += test(Vec3(p[0], p[1], p[2]));
        }
    return n;
}

// How many pixels within `radius` of a screen point (a square) are crane_yellow.
int yellow_near(const RgbaImage& img, Vec2 screen, int radius) { return count_near(img, screen, radius, crane_yellow); }


class WindowYard : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        if (!display_ready()) return;
        ASSERT_NO_FATAL_FAILURE(use_game("yard"));
        World& w = world();
        w.system<PhysicsWorld>();
        ASSERT_NO_FATAL_FAILURE(open_window());
        const LoadResult loaded = w.load_scene_now(0);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        view_->frame();
        // Through the menu's pages to the depot's first level.
        for (const char* b : {"UI/MainPage/Play", "UI/CountryPage/Country0", "UI/LocationsPage/Location0",
                              "UI/LevelsPage/Level0"}) {
            const auto r = w.system<ui::UiSystem>().press_button(b);
            ASSERT_TRUE(r.ok) << r.error;
            view_->frame();
        }
        for (int i = 0; i < 3; ++i) view_->frame();
        ASSERT_EQ(w.scene_name(), "game");
        const auto r = w.system<ui::UiSystem>().press_button("UI/Tutorials/L0V0/StartButton");
        ASSERT_TRUE(r.ok) << r.error;
        for (int i = 0; i < 20; ++i) view_->frame();
    }
    Vec2 projected(const Vec3& p) {
        float depth = 0;
        const Vec2 s = render::CameraView::of(world(), world().screen_width(), world().screen_height()).project(p, &depth);
        EXPECT_GT(depth, 0.0f) << "behind the camera";
        return s;
    }
    ui::ScreenRect rect_of(const std::string& path) {
        const SceneObject* o = world().find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->get_component<ui::RectBox>()->screen_rect() : ui::ScreenRect{};
    }
};

TEST_F(WindowYard, TheScreenshotShowsTheCraneTheContainerTheDropPlaceAndTheControls) {
    const RgbaImage img = screenshot();
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // The red container waiting under the hook, and the green pad where it goes.
    SceneObject* load = world().find_with_tag("Container");
    ASSERT_NE(load, nullptr);
    const Vec3 red = pixel(img, projected(mesh_centre(*load)));
    EXPECT_TRUE(reddish(red)) << "the container at its projected middle: " << red.r << " " << red.g << " " << red.b;
    EXPECT_FALSE(reddish(pixel(img, projected(mesh_centre(*load) + Vec3(0, 0, 6)))));
    SceneObject* open_place = nullptr;
    for (int i = 0; i < 4 && !open_place; ++i)
        if (SceneObject* dp = world().find_path("DropPlaces/DP" + std::to_string(i)); dp && dp->active_in_hierarchy())
            open_place = dp;
    ASSERT_NE(open_place, nullptr) << "no drop place shown";
    const Vec3 arrow = pixel(img, projected(mesh_centre(*world().find_path(open_place->path() + "/Marker/Arrow"))));
    EXPECT_TRUE(greenish(arrow)) << "the drop place's arrow: " << arrow.r << " " << arrow.g << " " << arrow.b;

    // The crane's mast and boom are yellow lattices: steel along their chords, the yard
    // showing through between the braces.
    for (const char* part : {"Crane/Mast", "Crane/Base/Body/Arm1/Boom"}) {
        SCOPED_TRACE(part);
        const SceneObject* o = world().find_path(part);
        ASSERT_NE(o, nullptr);
        const auto* r = o->get_component<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->mesh, MeshShape::lattice);
        const Vec3 lo = r->bounds_min(), hi = r->bounds_max(), size = hi - lo;
        const int along = size.y >= size.x && size.y >= size.z ? 1 : size.z >= size.x ? 2 : 0;
        int chord_points = 0, yellow_points = 0;
        std::string misses;
        for (float a : {0.06f, 0.94f})
            for (float b : {0.06f, 0.94f})
                for (float station : {0.3f, 0.5f, 0.7f}) {
                    Vec3 f(a, a, a);
                    f[along] = station;
                    f[(along + 2) % 3] = b;
                    const Vec3 world_point = Vec3(o->transform().world_matrix() * Vec4(lo + size * f, 1.0f));
                    const Vec2 at = projected(world_point);
                    // The boom runs off the top of the picture.
                    if (at.x < 0 || at.x >= img.width || at.y < 0 || at.y >= img.height) continue;
                    ++chord_points;
                    if (yellow_near(img, at, 3) > 0) ++yellow_points;
                    else misses += " (" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) + ")";
                }
        EXPECT_GE(chord_points, 6) << "the lattice is off the picture";
        EXPECT_GE(yellow_points * 4, chord_points * 3)
            << yellow_points << " of " << chord_points << " points on the chords show steel; none at" << misses;
        // Round the middle: steel and the yard behind it both.
        const int yellow_middle = yellow_near(img, projected(mesh_centre(*o)), 7);
        EXPECT_GT(yellow_middle, 0) << "no steel round the middle";
        EXPECT_LT(yellow_middle, 15 * 15) << "the middle is solid, not a lattice";
    }

    // The sliders' and buttons' light faces inside their dark edges, the knob's disc.
    for (const char* control : {"Controls/ArmSlider", "Controls/HookSlider", "Controls/PauseButton", "Controls/CamButton"}) {
        SCOPED_TRACE(control);
        const auto rect = rect_of(control);
        EXPECT_TRUE(light_panel(pixel(img, rect.min + Vec2(8, 8))));
        const Vec3 edge = pixel(img, rect.min + Vec2(1, 1));
        EXPECT_LT(edge.r + edge.g + edge.b, 300.0f) << "the dark edge";
    }
    EXPECT_TRUE(light_panel(pixel(img, rect_of("Controls/SlewPad/Knob").centre()))) << "the knob's disc";
}

TEST_F(WindowYard, TheHooksRingTheOutlinedContainerAndTheGoalLineShow) {
    const RgbaImage img = screenshot();
    // The hook hangs over the waiting container: the ring lies on its roof, round the
    // plumb line's foot, and the roof is outlined.
    const SceneObject* ring = world().find_path("HookCues/GroundRing");
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->active_in_hierarchy());
    int arcs = 0, cyan_arcs = 0;
    for (const auto& arc : ring->children()) {
        if (arc->name().rfind("Arc", 0) != 0) continue;
        ++arcs;
        cyan_arcs += count_near(img, projected(mesh_centre(*arc)), 2, cyanish) > 0;
    }
    EXPECT_GE(arcs, 8);
    EXPECT_GE(cyan_arcs * 4, arcs * 3) << cyan_arcs << " of " << arcs << " pieces of the ring show";
    const SceneObject* take = world().find_path("HookCues/TakeMark");
    ASSERT_NE(take, nullptr);
    ASSERT_TRUE(take->active_in_hierarchy()) << "the container under the hook is not outlined";
    for (const auto& bar : take->children()) {
        SCOPED_TRACE(bar->name());
        EXPECT_GT(count_near(img, projected(mesh_centre(*bar)), 2, whitish), 0);
    }

    // The goal: light words on a dark band at the top.
    const auto goal = rect_of("UI/Goal");
    int words = 0, band = 0;
    for (int y = static_cast<int>(goal.min.y) + 4; y < static_cast<int>(goal.max.y) - 4; ++y)
        for (int x = static_cast<int>(goal.min.x); x < static_cast<int>(goal.max.x); ++x) {
            const Vec3 c = pixel(img, Vec2(x, y));
            words += whitish(c);
            band += c.r + c.g + c.b < 240.0f;
        }
    EXPECT_GT(words, 300) << "no words on the goal line";
    EXPECT_GT(band, 5000) << "no band under the goal line";
}

TEST_F(WindowYard, EachCameraViewShowsTheHookAndTheContainerUnderIt) {
    const auto* main_op = world().find_component<Main>();
    ASSERT_NE(main_op, nullptr);
    SceneObject* load = world().find_with_tag("Container");
    ASSERT_NE(load, nullptr);
    for (std::size_t view = 0; view < main_op->cameraPositions.size(); ++view) {
        SCOPED_TRACE("view " + std::to_string(main_op->current_cam_pos));
        for (int i = 0; i < 3; ++i) view_->frame();
        const RgbaImage img = screenshot();
        const SceneObject* block = world().find_path("Hook");
        ASSERT_NE(block, nullptr);
        EXPECT_GT(yellow_near(img, projected(mesh_centre(*block)), 4), 0) << "the hook's block";
        EXPECT_GT(count_near(img, projected(mesh_centre(*load)), 4, reddish), 0) << "the red container";
        const auto r = world().system<ui::UiSystem>().press_button("Controls/CamButton");
        ASSERT_TRUE(r.ok) << r.error;
    }
    EXPECT_GE(main_op->cameraPositions.size(), 3u);
}

}  // namespace
}  // namespace crane
