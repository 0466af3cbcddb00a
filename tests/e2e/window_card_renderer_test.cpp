// The card renderer under its own virtual display (Mesa's software renderer): the base's
// first bridge played to its end and drawn from its card camera shows sky along the
// top, the bridge's stone and asphalt in the box where it says the bridge is, and the
// river below it; a card the menu does not name, or a malformed one, is refused. And
// every picture either game's menu names is there, at the card size (no display needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "bridge/bb_menu.h"
#include "engine/core/game_profile.h"
#include "engine/core/world.h"
#include "engine/render/image_file.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"
#include "tools/virtual_display/xvfb_display.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using render::RgbaImage;
using Looks = std::function<bool(const uint8_t*)>;

// Bounds in card pixels with rows counted down from the top, so top is the smaller row number and
// right - left is the width.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The share of the pixels of [x0, x1) x [y0, y1) (top row 0) that look so.
double share(const RgbaImage& img, int x0, int y0, int x1, int y1, const Looks& looks) {
    // Only pixels inside the picture are counted: on a 280 wide card, columns -10 to 50 shrink to
    // 0 to 50, and the share is taken of those. A range left empty gives 0, not a division by
    // zero, so a "more than" check on it fails.
    int n = 0, all = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
            ++all;
            n += looks(img.at(x, y));
        }
    return all ? static_cast<double>(n) / all : 0.0;
}

// Grey means a brightness sum within lo to hi, both included, and channels less than 45 apart.
// (200, 190, 170) has sum 560 and spread 30, so it passes for 360 to 700; (90, 120, 150) has sum
// 360 but spread 60, so it does not.
bool grey(const uint8_t* p, int lo, int hi) {
    const int sum = p[0] + p[1] + p[2];
    return sum >= lo && sum <= hi && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 45;
}

TEST(CardPictures, EveryPictureTheMenusNameIsInTheSprites) {
    for (const char* game : {"bridge", "bridge-classic"}) {
        SCOPED_TRACE(game);
        test::FixtureWorld fx;
        auto profile = load_game_profile(game, test::source_dir() / "assets");
        ASSERT_TRUE(profile.ok) << profile.error;
        fx.world().set_profile(std::move(profile.profile));
        const LoadResult loaded = fx.world().load_scene_now(0);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        const auto* menu = fx.world().find_component<BB_menu>();
        ASSERT_NE(menu, nullptr);
        // Counts the pictures checked over the three locations, because empty lists would skip the
        // inner loop and let the test pass with nothing looked at.
        int named = 0;
        for (int l = 0; l < 3; ++l)
            for (const SpriteRef& picture : *menu->card_pictures_of(l)) {
                const auto file = test::source_dir() / "assets" / "sprites" / (picture.name + ".png");
                const auto img = render::read_image(file);
                ASSERT_TRUE(img) << "location " << l << ": " << img.error;
                EXPECT_EQ(img.image.width, 280) << file;
                EXPECT_EQ(img.image.height, 200) << file;
                EXPECT_LT(std::filesystem::file_size(file), 64u * 1024u) << file << " is small enough to commit";
                ++named;
            }
        EXPECT_GT(named, 0);
    }
}

TEST(WindowCardRenderer, TheBaseFirstBridgeStandsOverTheRiverUnderTheSky) {
    if (test::XvfbDisplay::program().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const test::TempFolder dir_folder("card-renderer", test::TempFolder::Keep::on_failure);
    const std::string dir = dir_folder.str();
    const test::ProcessResult run = test::run_process(CRANE_CARD_RENDERER, {"--out", dir, "--only", "0:0"});
    ASSERT_EQ(run.status, 0) << run.output;
    std::smatch m;
    // The dot does not match a line break, so the file name and its four numbers must stand on one
    // output line. The optional minus lets a box that sticks out of the picture still be read, and
    // then fail the bounds checks below.
    const std::regex said(R"(Bridge10\.png .* bridge box (-?\d+) (-?\d+) (-?\d+) (-?\d+))");
    ASSERT_TRUE(std::regex_search(run.output, m, said)) << run.output;
    const Box box{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};

    const std::filesystem::path file = std::filesystem::path(dir) / "Bridge10.png";
    const auto img = render::read_image(file);
    ASSERT_TRUE(img) << img.error;
    ASSERT_EQ(img.image.width, 280);
    ASSERT_EQ(img.image.height, 200);
    EXPECT_LT(std::filesystem::file_size(file), 64u * 1024u);
    // The whole bridge inside the picture, with room above for the sky.
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, img.image.width);
    // At 200 rows the box must start at row 40 or lower, which also leaves the sky check at least
    // 20 rows to measure.
    EXPECT_GE(box.top, img.image.height / 5);
    EXPECT_LT(box.bottom, img.image.height);
    EXPECT_GT(box.right - box.left, img.image.width / 2) << "the bridge fills the card";

    // Sky and water are both bluish and are told apart by brightness, split at 450, so no pixel
    // counts as both: (150, 190, 230) sums to 570 and is sky, (40, 80, 120) sums to 240 and is
    // water.
    const Looks sky = [](const uint8_t* p) { return p[2] > p[0] + 20 && p[0] + p[1] + p[2] > 450; };
    const Looks water = [](const uint8_t* p) { return p[2] > p[0] + 30 && p[2] > 90 && p[0] + p[1] + p[2] <= 450; };
    const Looks stone = [](const uint8_t* p) { return grey(p, 360, 700); };
    const Looks asphalt = [](const uint8_t* p) { return grey(p, 20, 240); };
    // Spans stone and asphalt and also the greys between them, sums 241 to 359, which neither of
    // those two counts.
    const Looks built = [](const uint8_t* p) { return grey(p, 20, 700); };
    EXPECT_GT(share(img.image, 0, 0, img.image.width, box.top / 2, sky), 0.8) << "sky along the top";
    // Starts two rows under the box. A box ending at row 198 or 199 passes the bounds check above
    // but leaves no rows here, so the share is 0 and this fails.
    EXPECT_GT(share(img.image, 0, box.bottom + 2, img.image.width, img.image.height, water), 0.2) << "the river below the bridge";
    EXPECT_GT(share(img.image, box.left, box.top, box.right, box.bottom, built), 0.3) << "the bridge in its box";
    EXPECT_GT(share(img.image, box.left, box.top, box.right, box.bottom, stone), 0.04) << "stone piers";
    EXPECT_GT(share(img.image, box.left, box.top, box.right, box.bottom, asphalt), 0.05) << "an asphalt deck";
}

TEST(WindowCardRenderer, RefusesACardTheMenuDoesNotNameOrCannotRead) {
    if (test::XvfbDisplay::program().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--only", "9:9"}, "names no such card"},
        {{"--only", "0-1"}, "--only takes L:B"},
        {{"--only"}, "missing value after --only"},
        {{"--colour", "red"}, "unknown argument --colour"},
    };
    for (const Case& c : cases) {
        const test::TempFolder out("card-renderer-refused");
        std::vector<std::string> args = {"--out", out.str()};
        // The case's arguments go last, because a bare --only has its value missing only when
        // nothing follows it.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ProcessResult run = test::run_process(CRANE_CARD_RENDERER, args);
        EXPECT_EQ(run.status, 2) << c.says << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace crane
