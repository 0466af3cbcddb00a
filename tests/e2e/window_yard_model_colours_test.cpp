// The crane yards' screenshot scripts (tools/screenshots/yard*.txt, as `./crane
// screenshots` plays them) in a real window under a virtual display: in every picture the
// renderer's models show their materials' colours where they stand on the screen: the
// crane's yellow lattice steel and hook block, the containers' colours, the truck, the dig
// skip and the ship, and the ground under it all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/script.h"
#include "app/windowed_loop.h"
#include "engine/core/mesh_renderer.h"
#include "engine/render/camera_view.h"
#include "engine/render/image_file.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"
#include "tests/harness/screen_colours.h"
#include "tests/harness/window_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using render::RgbaImage;
using Looks = std::function<bool(Vec3)>;

using test::grey;
// Lit or in the shade of the crane's own parts.
bool yellow(Vec3 c) { return c.r > 60 && c.g > 50 && c.b < c.g * 0.6f && c.r > c.b * 1.8f; }
bool red(Vec3 c) { return c.r > 60 && c.r > c.g * 1.8f && c.r > c.b * 1.8f; }
// Lit, or in the shade of its own side (a navy).
bool blue(Vec3 c) { return c.b > 50 && c.b > c.r * 1.6f && c.b > c.g * 1.2f; }
bool orange(Vec3 c) { return c.r > 100 && c.g > c.r * 0.3f && c.g < c.r * 0.8f && c.b < c.g * 0.6f; }
bool concrete(Vec3 c) { return grey(c, 300, 735); }

struct Want {
    MeshShape shape;
    const char* texture;  // "" for any
    Looks looks;
    const char* what;
};
struct Shot {
    const char* file;
    std::vector<Want> wants;  // none for a menu page
};
struct ShotsCase {
    const char* game;
    const char* script;
    std::vector<Shot> shots;
};
// Keeps the case's bytes out of the test's listed name.
void PrintTo(const ShotsCase& c, std::ostream* os) { *os << c.game; }

bool pixel(const RgbaImage& img, int x, int y, Vec3& out) {
    // Engine screen rows run up from the bottom; the picture's run down from the top.
    y = img.height - 1 - y;
    if (x < 0 || x >= img.width || y < 0 || y >= img.height) return false;
    const uint8_t* p = img.at(x, y);
    out = Vec3(p[0], p[1], p[2]);
    return true;
}

bool looks_near(const RgbaImage& img, Vec2 s, int radius, const Looks& looks) {
    for (int y = static_cast<int>(s.y) - radius; y <= static_cast<int>(s.y) + radius; ++y)
        for (int x = static_cast<int>(s.x) - radius; x <= static_cast<int>(s.x) + radius; ++x) {
            Vec3 c;
            if (pixel(img, x, y, c) && looks(c)) return true;
        }
    return false;
}

class WindowYardShots : public test::WindowFixture<::testing::TestWithParam<ShotsCase>> {
protected:
    // The on-screen controls' pictures, which hide what lies under them.
    static std::vector<ui::ScreenRect> controls(World& w) {
        std::vector<ui::ScreenRect> out;
        for (ui::Image* image : w.find_components<ui::Image>())
            if (image->is_live() && image->object().active_in_hierarchy())
                if (const auto* box = image->object().get_component<ui::RectBox>()) out.push_back(box->screen_rect());
        return out;
    }

    // Points through each renderer's box (its lattice's chords included), projected; of a
    // renderer's points on the screen and clear of the controls, the share that show the
    // look within 3 pixels. The best renderer's share, and how many renderers were seen.
    static std::pair<float, int> best_share(World& w, const RgbaImage& img, const Want& want, std::string& seen) {
        const auto view = render::CameraView::of(w, w.screen_width(), w.screen_height());
        const auto covers = controls(w);
        auto covered = [&](Vec2 at) {
            for (const auto& r : covers)
                if (at.x >= r.min.x - 4 && at.x <= r.max.x + 4 && at.y >= r.min.y - 4 && at.y <= r.max.y + 4) return true;
            return false;
        };
        float best = 0;
        int on_screen = 0;
        std::ostringstream s;
        for (MeshRenderer* r : w.find_components<MeshRenderer>()) {
            if (!r->is_live() || r->mesh != want.shape) continue;
            if (*want.texture && r->main_texture.name != want.texture) continue;
            const Vec3 lo = r->bounds_min(), size = r->bounds_max() - r->bounds_min();
            int points = 0, right = 0;
            for (float fx : {0.06f, 0.5f, 0.94f})
                for (float fy : {0.1f, 0.5f, 0.9f})
                    for (float fz : {0.06f, 0.5f, 0.94f}) {
                        const Vec3 p = Vec3(r->transform().world_matrix() * Vec4(lo + size * Vec3(fx, fy, fz), 1));
                        float depth = 0;
                        const Vec2 at = view.project(p, &depth);
                        Vec3 c;
                        if (depth <= 0 || !pixel(img, static_cast<int>(at.x), static_cast<int>(at.y), c) || covered(at))
                            continue;
                        ++points;
                        right += looks_near(img, at, 3, want.looks);
                    }
            if (points < 5) continue;
            ++on_screen;
            const float share = static_cast<float>(right) / static_cast<float>(points);
            best = std::max(best, share);
            if (on_screen <= 6) s << r->object().path() << " " << right << "/" << points << "; ";
        }
        seen = s.str();
        return {best, on_screen};
    }
};

TEST_P(WindowYardShots, EachPictureShowsItsModelsInTheirMaterialsColours) {
    const ShotsCase& c = GetParam();
    // The script as the launcher writes it out, the pictures' folder put in.
    const std::string dir = shots_.str();
    std::ifstream in(test::source_dir() / "tools" / "screenshots" / (std::string(c.script) + ".txt"));
    ASSERT_TRUE(in) << c.script;
    std::stringstream text;
    text << in.rdbuf();
    std::string lines = text.str();
    for (auto at = lines.find("@DIR@"); at != std::string::npos; at = lines.find("@DIR@", at))
        lines.replace(at, 5, dir);
    const std::string script_file = dir + "/" + c.script + ".txt";
    std::ofstream(script_file) << lines;
    auto parsed = parse_script(lines, script_file);
    ASSERT_TRUE(parsed.ok) << parsed.error;

    const test::TempFolder data("window-yard-shots-data");
    Options options;
    options.game = c.game;
    options.seed = 0;
    options.script = script_file;
    options.data_dir = data.str();
    GameSession session(options);
    ASSERT_TRUE(session.start());
    const GameWindowResult window = open_game_window(session);
    ASSERT_TRUE(window) << window.error;

    std::vector<std::string> taken;
    for (const ScriptCommand& command : parsed.script.commands) {
        const int status = session.execute(command, script_file);
        ASSERT_EQ(status, 0) << script_file << ":" << command.line << ": " << command.text;
        if (command.words[0] != "screenshot") continue;
        const std::string name = std::filesystem::path(command.words[1]).filename().string();
        taken.push_back(name);
        SCOPED_TRACE(name);
        const auto img = render::read_image(command.words[1]);
        ASSERT_TRUE(img) << img.error;
        EXPECT_EQ(img.image.width, 1280);
        EXPECT_EQ(img.image.height, 720);
        for (const Shot& shot : c.shots) {
            if (name != shot.file) continue;
            for (const Want& want : shot.wants) {
                std::string seen;
                const auto [share, on_screen] = best_share(session.world(), img.image, want, seen);
                EXPECT_GT(on_screen, 0) << want.what << " on the screen";
                EXPECT_GE(share, 0.5f) << want.what << " in its colour where it stands: " << seen;
            }
        }
    }
    // Every picture the table names was taken.
    for (const Shot& shot : c.shots)
        EXPECT_NE(std::find(taken.begin(), taken.end(), shot.file), taken.end()) << shot.file << " not taken";
}

const Want crane_steel{MeshShape::lattice, "CraneYellow", yellow, "the crane's lattice steel"};
const Want hook{MeshShape::hook_block, "", yellow, "the hook block"};
const Want yard_ground{MeshShape::box, "Concrete", concrete, "the depot's concrete"};

INSTANTIATE_TEST_SUITE_P(
    Yards, WindowYardShots,
    ::testing::Values(
        ShotsCase{"yard",
                  "yard",
                  {{"yard_levels.png", {}},
                   {"yard_first_level.png",
                    {crane_steel, hook, yard_ground,
                     {MeshShape::corrugated, "ContainerRed", red, "the waiting red container"}}},
                   {"yard_carrying.png",
                    {crane_steel, hook, yard_ground,
                     {MeshShape::corrugated, "ContainerBlue", blue, "the blue container on the hook"},
                     {MeshShape::corrugated, "ContainerOrange", orange, "the stack's orange container"}}},
                   {"yard_cab_view.png",
                    {hook, {MeshShape::corrugated, "ContainerBlue", blue, "the blue container on the hook"}}},
                   {"yard_hook_view.png",
                    {hook, {MeshShape::corrugated, "ContainerBlue", blue, "the blue container on the hook"}}}}},
        ShotsCase{"yard-classic",
                  "yard_classic",
                  {{"yard_classic_dig.png",
                    {crane_steel, yard_ground, {MeshShape::truck, "", blue, "the truck"},
                     {MeshShape::bucket, "", orange, "the dig skip"}}},
                   {"yard_classic_storm.png",
                    {crane_steel, hook, {MeshShape::ship, "", red, "the ship"},
                     {MeshShape::corrugated, "ContainerRed", red, "the container on the hook"}}}}}),
    [](const ::testing::TestParamInfo<ShotsCase>& p) { return std::string(p.param.script); });

}  // namespace
}  // namespace crane
