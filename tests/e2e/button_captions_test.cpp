// Every button of every game's scenes, laid out as the UI draws it on a 1280 x 720
// screen: its words keep off its picture (if its face shows one), stay on the button
// and are not shrunk past reading to get there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/game_profile.h"
#include "engine/physics/physics_world.h"
#include "engine/render/button_face.h"
#include "menus/button_icon.h"
#include "engine/render/font_atlas.h"
#include "menus/sprite_stand_in.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/test_paths.h"

namespace crane {
// Loads each named game profile, opens its scenes one by one in a fresh fixture world and measures
// where the glyphs of its words land. The font face and atlas are built once for the suite and
// shared by the tests, which skip without a font. One test goes from a button's sprite to its icon
// and face layout, then passes each caption to check_words; the other holds active texts against
// the screen itself. In both, the profile is set and the physics system asked for before the scene
// is loaded.
inline namespace CRANE_UNIT_ID {

using render::ButtonFaceLayout;

// The comparisons are strict, so rectangles that only touch do not overlap: x 0 to 10 beside x 10
// to 20 fails on 10 > 10.
bool overlap(Vec2 a_lo, Vec2 a_hi, Vec2 b_lo, Vec2 b_hi) {
    return a_lo.x < b_hi.x && a_hi.x > b_lo.x && a_lo.y < b_hi.y && a_hi.y > b_lo.y;
}

// Calls f on the parent before its children, down the whole tree. Inactive objects are visited
// too, so a caller that wants only shown ones has to filter them itself.
void each_object(const SceneObject& o, const std::function<void(const SceneObject&)>& f) {
    f(o);
    for (std::size_t i = 0; i < o.child_count(); ++i) each_object(*o.child(i), f);
}

class ButtonCaptions : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        face_ = std::make_unique<render::FontFace>();
        // A failed load clears face_ again, because a null face_ is what SetUp reads as "no font";
        // atlas_ then stays null as well.
        if (!face_->load(render::default_font_file)) {
            face_.reset();
            return;
        }
        atlas_ = std::make_unique<render::FontAtlas>(*face_, 24);
    }
    static void TearDownTestSuite() {
        // The atlas was built from the face, so it goes first.
        atlas_.reset();
        face_.reset();
    }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, which is why the bodies use atlas_
        // without a null check.
        if (!face_) GTEST_SKIP() << "no font at " << render::default_font_file << " (install fonts-dejavu-core)";
    }

    // The words' glyphs as the renderer places them, in screen pixels.
    void check_words(const std::string& where, const std::string& text, float font_size, Vec2 lo, Vec2 hi,
                     ui::TextAlignment alignment, const ButtonFaceLayout& face, const ui::ScreenRect& button,
                     bool on_button) {
        // The expectations below do not say which caption they are about; the trace adds the place
        // and the words to each failure.
        SCOPED_TRACE(where + " \"" + text + "\"");
        // lo and hi are this method's own copies, so cutting them leaves the caller's rectangle
        // alone. It has to come before the fitting, since both size and layout work from the room
        // that is left.
        render::keep_off_icon(face, lo, hi);
        const float size = render::fitted_font_size(*atlas_, text, font_size, lo, hi, alignment);
        // The floor is 60% of the asked size but at least 10, and never above the asked size
        // itself: 30 may shrink to 18, 12 to 10, and 8 not at all.
        EXPECT_GE(size, std::min(font_size, std::max(10.0f, font_size * 0.6f))) << "shrunk past reading";
        for (const render::GlyphQuad& g : atlas_->layout(text, size, lo, hi, alignment)) {
            EXPECT_FALSE(overlap(g.min, g.max, face.icon_min, face.icon_max)) << "a glyph on the picture";
            // Words set beside their button are held only to the size floor and off the picture.
            if (!on_button) continue;
            // Half a pixel of overrun is allowed on each side: on a button from x 100 to 300,
            // glyphs may reach from 99.5 to 300.5.
            EXPECT_GE(g.min.x, button.min.x - 0.5f) << "off the button";
            EXPECT_GE(g.min.y, button.min.y - 0.5f) << "off the button";
            EXPECT_LE(g.max.x, button.max.x + 0.5f) << "off the button";
            EXPECT_LE(g.max.y, button.max.y + 0.5f) << "off the button";
        }
        ++checked_;
    }

    static std::unique_ptr<render::FontFace> face_;
    static std::unique_ptr<render::FontAtlas> atlas_;
    // The test framework makes a new fixture object for each test, so this count starts at 0 for
    // each game, while the static font stays.
    int checked_ = 0;
};

std::unique_ptr<render::FontFace> ButtonCaptions::face_;
std::unique_ptr<render::FontAtlas> ButtonCaptions::atlas_;

TEST_P(ButtonCaptions, EveryButtonsWordsKeepOffItsPictureAndOnTheButton) {
    const auto loaded = load_game_profile(GetParam(), test::source_dir() / "assets");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // This first load gives the scene count and an early error; each world below gets a profile
    // loaded anew.
    const std::size_t scenes = loaded.profile.scenes.size();
    ASSERT_GT(scenes, 0u);
    for (std::size_t s = 0; s < scenes; ++s) {
        test::FixtureWorld fx;
        World& w = fx.world();
        w.set_profile(load_game_profile(GetParam(), test::source_dir() / "assets").profile);
        w.system<PhysicsWorld>();
        const LoadResult scene = w.load_scene_now(static_cast<int>(s));
        // ASSERT leaves the whole test body, so a scene that fails to load also ends the check of
        // the scenes after it.
        ASSERT_TRUE(scene.ok) << scene.error;
        const std::filesystem::path sprites = w.profile().assets_dir / "sprites";
        for (const auto& root : w.roots()) {
            each_object(*root, [&](const SceneObject& o) {
                const auto* image = o.get_component<ui::Image>();
                const auto* box = o.get_component<ui::RectBox>();
                // Inside the lambda, return only passes over this object; the walk goes on to its
                // children.
                if (!image || !box || !o.get_component<ui::Button>()) return;
                const std::string& sprite = image->sprite.name;
                std::error_code ec;
                if (std::filesystem::is_regular_file(sprites / (sprite + ".png"), ec)) return;  // drawn art
                const SpriteStandIn stand_in = sprite_stand_in(sprite);
                const ui::ScreenRect button = box->screen_rect();
                // Coins and bridge cards are pictures all over; other buttons' words keep
                // to the room their picture leaves, if they show one.
                ButtonIcon icon = button_icon_for(sprite);
                if (icon == ButtonIcon::coin || icon == ButtonIcon::bridge ||
                    stand_in.shape != SpriteStandIn::Shape::panel)
                    icon = ButtonIcon::none;
                ButtonFaceLayout face;
                if (icon != ButtonIcon::none) {
                    face = render::button_face_layout(button.min, button.max, 3.0f, 5.0f);
                } else {
                    // With no picture, the icon becomes an empty rectangle far off the screen that
                    // no glyph there can overlap, and the caption may use the whole button.
                    face.icon_min = face.icon_max = Vec2(-1e6f);
                    face.caption_min = button.min;
                    face.caption_max = button.max;
                }
                const std::string where = w.scene_name() + ": " + o.path();
                bool has_text = false;
                for (std::size_t i = 0; i < o.child_count(); ++i) {
                    const SceneObject& child = *o.child(i);
                    const auto* text = child.get_component<ui::Text>();
                    const auto* child_box = child.get_component<ui::RectBox>();
                    if (!text || !child_box) continue;
                    has_text = true;
                    if (text->text.empty() || text->font_size <= 0) continue;
                    const ui::ScreenRect r = child_box->screen_rect();
                    // The length of the matrix's first column is the scale along x, whatever the
                    // rotation: font size 20 under a scale of 1.5 is checked as 30.
                    const float scale = glm::length(Vec3(child.transform().world_matrix()[0]));
                    check_words(where + "/" + child.name(), text->text, static_cast<float>(text->font_size) * scale,
                                r.min, r.max, text->alignment, face, button,
                                overlap(r.min, r.max, button.min, button.max));
                }
                // A stand-in's own words go in the room the picture leaves.
                if (icon != ButtonIcon::none && !has_text && !stand_in.label.empty())
                    check_words(where, stand_in.label, button.size().y * 0.3f, face.caption_min, face.caption_max,
                                ui::TextAlignment::middle_centre, face, button, true);
            });
        }
    }
    // Guards against passing with nothing measured, as would happen if each button had drawn art
    // or no words. At least four captions must have been through check_words.
    EXPECT_GT(checked_, 3) << "the scenes have picture buttons with words";
}

// Words the player is meant to read stay clear of the screen's edges, wrapped or shrunk
// into their rectangle as the renderer lays them out.
TEST_P(ButtonCaptions, EveryShownTextKeepsOffTheScreensEdges) {
    constexpr float margin = 2.0f;
    const auto loaded = load_game_profile(GetParam(), test::source_dir() / "assets");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    for (std::size_t s = 0; s < loaded.profile.scenes.size(); ++s) {
        test::FixtureWorld fx;
        World& w = fx.world();
        w.set_profile(loaded.profile);
        // Set before the scene loads, and equal to the 1280 and 720 in the limits below; the two
        // have to change together.
        w.set_screen_size(1280, 720);
        w.system<PhysicsWorld>();
        const LoadResult scene = w.load_scene_now(static_cast<int>(s));
        ASSERT_TRUE(scene.ok) << scene.error;
        for (const auto& root : w.roots()) {
            each_object(*root, [&](const SceneObject& o) {
                const auto* text = o.get_component<ui::Text>();
                const auto* box = o.get_component<ui::RectBox>();
                // Unlike the button test, this one passes over objects that are inactive
                // themselves or under an inactive parent.
                if (!text || !box || !o.active_in_hierarchy() || text->text.empty() || text->font_size <= 0) return;
                const ui::ScreenRect r = box->screen_rect();
                const float scale = glm::length(Vec3(o.transform().world_matrix()[0]));
                const float wanted = static_cast<float>(text->font_size) * scale;
                const float size = render::fitted_font_size(*atlas_, text->text, wanted, r.min, r.max, text->alignment);
                for (const render::GlyphQuad& g : atlas_->layout(text->text, size, r.min, r.max, text->alignment)) {
                    SCOPED_TRACE(w.scene_name() + ": " + o.path() + " \"" + text->text + "\"");
                    EXPECT_GE(g.min.x, margin);
                    EXPECT_GE(g.min.y, margin);
                    EXPECT_LE(g.max.x, 1280 - margin);
                    EXPECT_LE(g.max.y, 720 - margin);
                    // Stops at the first glyph past a side edge, so one long line does not fail
                    // again for each further letter. A glyph past the top or bottom does not stop
                    // the loop.
                    if (g.min.x < margin || g.max.x > 1280 - margin) break;
                }
            });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Games, ButtonCaptions, ::testing::Values("bridge", "bridge-classic", "yard", "yard-classic"),
                         [](const auto& p) {
                             // Test names may hold only letters, digits and underscores, so
                             // "bridge-classic" is listed as bridge_classic.
                             std::string n = p.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace crane
