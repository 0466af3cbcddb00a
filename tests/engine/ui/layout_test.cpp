// Rectangles laid out from anchors, pivots and canvas scaling: world positions are
// screen pixels, origin bottom-left.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Lays out small JSON scenes in a test world and compares object positions and rectangles with
// numbers worked out by hand. The shared scene text gets its MATCH placeholder filled in, is
// loaded into a FixtureWorld, and frames are run so that layout writes the transforms. Results are
// read two ways: from the transform, which waits for a layout pass, and from the RectBox, which
// works out its screen rectangle when asked. The parameterised suites vary the screen or the kind
// of change, while the LayoutPasses fixture starts from one scene already laid out at scale 1. A
// transform shows a changed field after a frame or an explicit refresh, not before.
inline namespace CRANE_UNIT_ID {

using ui::RectBox;
using ui::ScreenRect;

// The search starts from the beginning after each replacement, so value must not contain key and
// key must not be empty, or the loop would never end.
std::string with(std::string text, const std::string& key, const std::string& value) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), value);
    return text;
}

// Offsets and sizes are in canvas units, which the canvas scale turns into pixels. Where the two
// anchors coincide, size is the box's own size; where they are apart, it is added to the stretch
// between them, so Panel's -20 leaves a margin of 10 on each side. MATCH stands unquoted, so the
// text is not valid JSON until a number replaces it.
const char* layout_scene = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas", "match": MATCH}, {"type": "RectBox"}], "children": [
    {"name": "BottomLeft", "components": [{"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0],
       "pivot": [0, 0], "anchored_position": [10, 20], "size": [100, 50]}]},
    {"name": "TopRight", "components": [{"type": "RectBox", "anchor_min": [1, 1], "anchor_max": [1, 1],
       "pivot": [1, 1], "anchored_position": [-5, -5], "size": [40, 30]}]},
    {"name": "Panel", "components": [{"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [1, 1],
       "size": [-20, -20]}], "children": [
      {"name": "Footer", "components": [{"type": "RectBox", "anchor_min": [0.5, 0], "anchor_max": [0.5, 0],
         "pivot": [0.5, 0], "anchored_position": [0, 4], "size": [30, 10]}]},
      {"name": "Header", "components": [{"type": "RectBox", "anchor_min": [0, 1], "anchor_max": [1, 1],
         "pivot": [0.5, 1], "size": [0, 40]}]}]},
    {"name": "Plain", "position": [7, 3, 0], "children": [
      {"name": "UnderPlain", "components": [{"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0],
         "pivot": [0, 0], "anchored_position": [1, 1], "size": [10, 10]}]}]},
    {"name": "Doubled", "scale": [2, 2, 1], "components": [{"type": "RectBox", "anchor_min": [0, 0],
       "anchor_max": [0, 0], "pivot": [0, 0], "anchored_position": [100, 100], "size": [10, 20]}], "children": [
      {"name": "Inner", "components": [{"type": "RectBox", "anchor_min": [1, 1], "anchor_max": [1, 1],
         "pivot": [0, 0], "size": [5, 5]}]}]}]}]})";

// The tolerance of 0.002 pixels leaves room for float error at scales such as sqrt(3). EXPECT lets
// the second axis and later checks still report after a miss.
void expect_near(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 2e-3f) << what << " x";
    EXPECT_NEAR(got.y, want.y, 2e-3f) << what << " y";
}

void expect_rect(const ScreenRect& got, Vec2 lo, Vec2 hi, const std::string& what) {
    expect_near(got.min, lo, what + " min");
    expect_near(got.max, hi, what + " max");
}

struct ScreenCase {
    int width, height;
    // Weight between the two screen ratios: 0 follows the width, 1 follows the height, 0.5 takes
    // their geometric mean.
    float match;
    float scale;  // worked out by hand
};

class CanvasScaling : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScaling, PivotsLandOnTheirScreenPixels) {
    const ScreenCase sc = GetParam();
    test::FixtureWorld fx;
    // Set before the first frame, so that the one pass below already works with this screen.
    fx.world().set_screen_size(sc.width, sc.height);
    ASSERT_TRUE(fx.load(with(layout_scene, "MATCH", std::to_string(sc.match))));
    fx.frames(1);
    const float s = sc.scale, w = static_cast<float>(sc.width), h = static_cast<float>(sc.height);
    const std::string at = std::to_string(sc.width) + "x" + std::to_string(sc.height) + " match " + std::to_string(sc.match);

    auto* canvas = fx.object("UI").get_component<ui::Canvas>();
    EXPECT_NEAR(canvas->scale_factor(), s, 1e-4f) << at;
    // The canvas writes its factor into its own local scale, and objects below inherit it from
    // there.
    EXPECT_NEAR(fx.object("UI").transform().local_scale().x, s, 1e-4f) << at;
    auto pos = [&](const char* path) { return Vec2(fx.object(path).transform().position()); };
    auto rect = [&](const char* path) { return fx.object(path).get_component<RectBox>()->screen_rect(); };

    // The canvas transform stands in the middle of the screen, so Plain's written position counts
    // from the centre, while anchors count from the rectangle's corners.
    expect_near(pos("UI"), {w / 2, h / 2}, at + " canvas");
    expect_rect(rect("UI"), {0, 0}, {w, h}, at + " canvas");
    expect_near(pos("UI/BottomLeft"), {10 * s, 20 * s}, at + " bottom-left");
    expect_rect(rect("UI/BottomLeft"), {10 * s, 20 * s}, {110 * s, 70 * s}, at + " bottom-left");
    expect_near(pos("UI/TopRight"), {w - 5 * s, h - 5 * s}, at + " top-right");
    // The pivot is 5 units in from the corner and the 40 by 30 box extends left and down from it:
    // 5 + 40 = 45 and 5 + 30 = 35.
    expect_rect(rect("UI/TopRight"), {w - 45 * s, h - 35 * s}, {w - 5 * s, h - 5 * s}, at + " top-right");
    expect_near(pos("UI/Panel"), {w / 2, h / 2}, at + " stretched panel");
    expect_rect(rect("UI/Panel"), {10 * s, 10 * s}, {w - 10 * s, h - 10 * s}, at + " stretched panel");
    // Anchors refer to the parent's rectangle, not the screen: Panel's bottom edge is at 10 units
    // and the footer's own offset adds 4, giving 14.
    expect_near(pos("UI/Panel/Footer"), {w / 2, 14 * s}, at + " footer");
    expect_rect(rect("UI/Panel/Footer"), {w / 2 - 15 * s, 14 * s}, {w / 2 + 15 * s, 24 * s}, at + " footer");
    expect_near(pos("UI/Panel/Header"), {w / 2, h - 10 * s}, at + " header");
    // Size 0 across stretched anchors means the panel's full width. With the pivot on the top
    // edge, the 40 units hang down from h - 10 * s to h - 50 * s.
    expect_rect(rect("UI/Panel/Header"), {10 * s, h - 50 * s}, {w - 10 * s, h - 10 * s}, at + " header");
    // No rectangle: the transform stays as written; its children use the canvas's, moved with it.
    expect_near(pos("UI/Plain"), {w / 2 + 7 * s, h / 2 + 3 * s}, at + " plain");
    // Canvas corner (0, 0), plus Plain's (7, 3), plus the box's own (1, 1), all times the scale.
    expect_near(pos("UI/Plain/UnderPlain"), {8 * s, 4 * s}, at + " under plain");
    expect_rect(rect("UI/Plain/UnderPlain"), {8 * s, 4 * s}, {18 * s, 14 * s}, at + " under plain");
    // A scaled object's rectangle and children scale with it.
    expect_rect(rect("UI/Doubled"), {100 * s, 100 * s}, {120 * s, 140 * s}, at + " doubled");
    // The anchor is Doubled's top-right corner: 100 + 10 * 2 = 120 and 100 + 20 * 2 = 140. Inner's
    // size doubles as well, from 5 to 10 units.
    expect_near(pos("UI/Doubled/Inner"), {120 * s, 140 * s}, at + " inner of doubled");
    expect_rect(rect("UI/Doubled/Inner"), {120 * s, 140 * s}, {130 * s, 150 * s}, at + " inner of doubled");

    // The laid-out transforms and the on-demand rectangles agree.
    auto* footer = fx.object("UI/Panel/Footer").get_component<RectBox>();
    EXPECT_TRUE(footer->contains_screen_point(footer->screen_rect().centre())) << at;
    // The size is in the box's own units, so no factor s appears here whatever the screen.
    expect_near(footer->rect_size(), {30, 10}, at + " footer size");
}

// The factors follow from a 1280 by 720 reference as (w / 1280)^(1 - match) * (h / 720)^match. For
// 1920 by 1440 at 0.5 the ratios are 1.5 and 2, so the factor is sqrt(3). For 720 by 1280 they are
// 0.5625 and about 1.778, whose product is 1.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScreenCase{1280, 720, 0.5f, 1.0f}, ScreenCase{2560, 1440, 0.5f, 2.0f},
                                           ScreenCase{640, 360, 0.5f, 0.5f},
                                           ScreenCase{1280, 1440, 0.5f, std::sqrt(2.0f)},
                                           ScreenCase{1920, 1440, 0.5f, std::sqrt(3.0f)},
                                           ScreenCase{1920, 720, 0.0f, 1.5f}, ScreenCase{1920, 720, 1.0f, 1.0f},
                                           ScreenCase{1280, 1080, 1.0f, 1.5f}, ScreenCase{1280, 1080, 0.0f, 1.0f},
                                           ScreenCase{720, 1280, 0.5f, 1.0f}));

TEST(CanvasScaling, DegenerateSizesScaleByOne) {
    // A zero on either side leaves no usable ratio, so the factor falls back to 1 instead of
    // becoming zero or infinite.
    EXPECT_FLOAT_EQ(ui::Canvas::scale_for({1280, 720}, 0.5f, 0, 720), 1.0f);
    EXPECT_FLOAT_EQ(ui::Canvas::scale_for({0, 720}, 0.5f, 1280, 720), 1.0f);
    // The heights agree and the widths differ by a factor of 2, so 1 comes out when the height
    // alone counts. An unclamped 7 would give the width a weight of 1 - 7 = -6.
    EXPECT_FLOAT_EQ(ui::Canvas::scale_for({1280, 720}, 7.0f, 2560, 720), 1.0f);  // match clamped to 1
}

class LayoutPasses : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so the tests can use the scene's
        // objects without checking the load again.
        ASSERT_TRUE(fx.load(with(layout_scene, "MATCH", "0.5")));
        fx.frames(1);
    }
    Vec2 pos(const char* path) { return Vec2(fx.object(path).transform().position()); }
    // The component pointer is dereferenced unchecked, so path must name an object that has a
    // RectBox.
    RectBox& box(const char* path) { return *fx.object(path).get_component<RectBox>(); }
    test::FixtureWorld fx;
};

TEST_F(LayoutPasses, ScreenSizeChangesAreFollowedByTheNextFrame) {
    fx.world().set_screen_size(2560, 1440);
    fx.frames(1);
    // The scale goes from 1 to 2: the 5 unit margin becomes 10 pixels and the footer's height of
    // 14 becomes 28.
    expect_near(pos("UI/TopRight"), {2560 - 10, 1440 - 10}, "top-right after resize");
    expect_near(pos("UI/Panel/Footer"), {1280, 28}, "footer after resize");
}

TEST_F(LayoutPasses, AnchoredPositionSetByCodeShowsAfterAPass) {
    box("UI/BottomLeft").anchored_position = {300, 200};
    // The rectangle is worked out on demand; the transform waits for a pass.
    expect_rect(box("UI/BottomLeft").screen_rect(), {300, 200}, {400, 250}, "on demand");
    expect_near(pos("UI/BottomLeft"), {10, 20}, "before the pass");
    // Brings the transforms up to date at once, without running a frame.
    ui::UiLayout::refresh(fx.world());
    expect_near(pos("UI/BottomLeft"), {300, 200}, "after an explicit pass");

    box("UI/BottomLeft").anchored_position = {40, 50};
    fx.frames(1);
    expect_near(pos("UI/BottomLeft"), {40, 50}, "after a frame");
}

TEST_F(LayoutPasses, TransformMovedByCodeBecomesTheAnchoredPosition) {
    fx.object("UI/BottomLeft").transform().set_position({50, 60, 0});
    expect_rect(box("UI/BottomLeft").screen_rect(), {50, 60}, {150, 110}, "on demand");
    fx.frames(1);
    // The pass takes the moved transform as new input; writing the old anchored position back
    // would return the box to (10, 20).
    expect_near(pos("UI/BottomLeft"), {50, 60}, "kept by the pass");
    expect_near(box("UI/BottomLeft").anchored_position, {50, 60}, "anchored position");
    // Still anchored to its corner when the screen grows.
    fx.world().set_screen_size(2560, 1440);
    // The adopted (50, 60) now counts as canvas units from the bottom-left corner, so scale 2 puts
    // it at (100, 120).
    fx.frames(1);
    expect_near(pos("UI/BottomLeft"), {100, 120}, "after resize");
}

TEST_F(LayoutPasses, ObjectsAddedAtRunTimeAreLaidOut) {
    SceneObject& badge = fx.make("Badge", &fx.object("UI/Panel"));
    auto& r = badge.add_component<RectBox>();
    // Anchors and pivot share Panel's bottom-right corner, which its margin of 10 puts at (1270,
    // 10). The badge's corner lands exactly there and its 20 units extend left and up.
    r.anchor_min = r.anchor_max = {1, 0};
    r.pivot = {1, 0};
    r.size = {20, 20};
    fx.frames(1);
    expect_near(pos("UI/Panel/Badge"), {1270, 10}, "badge");
    expect_rect(r.screen_rect(), {1250, 10}, {1270, 30}, "badge");
}

// A pass is skipped while nothing below a canvas changes: every kind of change made
// after frames of standing still must still reach the transforms.
struct SettledChange {
    const char* what;
    std::function<void(test::FixtureWorld&)> change;
    // Looked up after the change has run, so a case that moves the object under another parent
    // gives the new path.
    const char* path;
    Vec2 want;  // the object's screen position after the next frame
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SettledChange. It makes a failing case print its label instead of the struct's raw bytes.
void PrintTo(const SettledChange& c, std::ostream* os) { *os << c.what; }

class ChangesAfterStandingStill : public ::testing::TestWithParam<SettledChange> {};

TEST_P(ChangesAfterStandingStill, ReachTheTransformNextFrame) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(with(layout_scene, "MATCH", "0.5")));
    // The first frame lays out the loaded scene; the other two find nothing new, so the change
    // meets a canvas at rest.
    fx.frames(3);
    GetParam().change(fx);
    fx.frames(1);
    expect_near(Vec2(fx.object(GetParam().path).transform().position()), GetParam().want, GetParam().what);
    // And it stays there while nothing else happens.
    fx.frames(2);
    expect_near(Vec2(fx.object(GetParam().path).transform().position()), GetParam().want,
                std::string(GetParam().what) + ", frames later");
}

// A free function, because the lambdas below belong to no fixture and are handed just the world.
RectBox& box_at(test::FixtureWorld& fx, const char* path) { return *fx.object(path).get_component<RectBox>(); }

// Wanted positions are for a 1280 by 720 screen at scale 1. Anchors moved to (1, 0) give 1280 + 10
// = 1290 and 20. Under Header, whose lower-left corner is (10, 670), the kept offset (10, 20)
// gives (20, 690).
INSTANTIATE_TEST_SUITE_P(
    LayoutPasses, ChangesAfterStandingStill,
    ::testing::Values(
        SettledChange{"anchored position", [](auto& fx) { box_at(fx, "UI/BottomLeft").anchored_position = {70, 80}; },
                      "UI/BottomLeft", {70, 80}},
        SettledChange{"anchors", [](auto& fx) { box_at(fx, "UI/BottomLeft").anchor_min = box_at(fx, "UI/BottomLeft").anchor_max = {1, 0}; },
                      "UI/BottomLeft", {1290, 20}},
        SettledChange{"pivot of a parent moves its child",
                      [](auto& fx) { box_at(fx, "UI/Panel").size = {-220, -20}; }, "UI/Panel/Footer", {640, 14}},
        SettledChange{"transform moved by code", [](auto& fx) { fx.object("UI/TopRight").transform().set_position({5, 6, 0}); },
                      "UI/TopRight", {5, 6}},
        SettledChange{"moved under another parent",
                      [](auto& fx) { fx.object("UI/BottomLeft").set_parent(&fx.object("UI/Panel/Header"), false); },
                      "UI/Panel/Header/BottomLeft", {20, 690}},
        SettledChange{"a sibling destroyed, then a field changed",
                      [](auto& fx) {
                          // Two changes fall between the same two frames: the tree loses one box
                          // and another gets a new offset. The footer must still reach Panel's
                          // bottom edge plus 30, which is 40.
                          fx.world().destroy_now(fx.object("UI/TopRight"));
                          box_at(fx, "UI/Panel/Footer").anchored_position = {0, 30};
                      },
                      "UI/Panel/Footer", {640, 40}},
        SettledChange{"a box added to a plain group's child",
                      [](auto& fx) {
                          // Plain has no rectangle, so the new box anchors to the canvas's
                          // top-right corner shifted by Plain's (7, 3): 1280 + 7 and 720 + 3.
                          SceneObject& o = fx.make("Late", &fx.object("UI/Plain"));
                          auto& r = o.add_component<RectBox>();
                          r.anchor_min = r.anchor_max = r.pivot = {1, 1};
                          r.size = {10, 10};
                      },
                      "UI/Plain/Late", {1287, 723}}),
    [](const auto& named) {
        // gtest accepts letters, digits and underscores in these names and needs them unique
        // within the suite, so two labels must not differ in punctuation alone.
        std::string n = named.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The canvas has to cancel the position, rotation and scale it inherits from Rig, or its corners
// would miss the screen's.
TEST(CanvasPlacement, ARootCanvasUnderAMovedParentStillCoversTheScreen) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [{"name": "Rig", "position": [100, -40, 9], "rotation": [0, 30, 0],
      "scale": [3, 3, 3], "children": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Corner", "components": [{"type": "RectBox", "anchor_min": [1, 0], "anchor_max": [1, 0],
           "pivot": [1, 0], "size": [10, 10]}]}]}]}]})"));
    fx.world().set_screen_size(2560, 1440);
    fx.frames(1);
    expect_near(Vec2(fx.object("Rig/UI").transform().position()), {1280, 720}, "canvas");
    // The world scale is 2, not 3 * 2 = 6. The scene gives no match, and it makes no difference
    // here, as both screen ratios are 2.
    EXPECT_NEAR(fx.object("Rig/UI").transform().world_scale().x, 2.0f, 1e-4f);
    expect_near(Vec2(fx.object("Rig/UI/Corner").transform().position()), {2560, 0}, "corner");
}

}  // namespace
}  // namespace crane
