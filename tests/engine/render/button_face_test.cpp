// A stand-in button's picture and words: where each goes on wide and square faces, how
// a caption's box keeps off the picture, and the size at which words stay in their box.
#include <gtest/gtest.h>

#include "engine/render/button_face.h"
#include "engine/render/font_atlas.h"

namespace crane::render {
// Tests the face's layout as plain geometry first, then caption sizes with real glyphs.
// button_face_layout turns a rectangle, a rim width and a lip height into a picture box and a
// caption box, and keep_off_icon takes that result to correct a caption's box in place. The font
// tests share one face and one atlas through static pointers, set up before the first of them
// runs. A null face means the font did not load, and those tests are then skipped.
inline namespace CRANE_UNIT_ID {

bool inside(Vec2 lo, Vec2 hi, Vec2 outer_lo, Vec2 outer_hi) {
    return lo.x >= outer_lo.x - 1e-4f && lo.y >= outer_lo.y - 1e-4f && hi.x <= outer_hi.x + 1e-4f &&
           hi.y <= outer_hi.y + 1e-4f;
}
// Strict comparisons let boxes share an edge: a picture ending at x = 50 and words starting at x =
// 50 do not overlap.
bool overlap(Vec2 a_lo, Vec2 a_hi, Vec2 b_lo, Vec2 b_hi) {
    return a_lo.x < b_hi.x && a_hi.x > b_lo.x && a_lo.y < b_hi.y && a_hi.y > b_lo.y;
}

TEST(ButtonFace, ThePictureAndTheWordsShareTheFaceWithoutOverlapping) {
    // The sizes the game's scenes give their picture buttons, at the edge and lip the
    // renderer draws (3 and 5 pixels).
    const struct {
        const char* what;
        Vec2 size;
        // The expected arrangement is written down rather than worked out: 120 x 60 puts the words
        // beside the picture, while 120 x 80 must stack them.
        bool wide;
    } cases[] = {
        {"yard pause / camera", {120, 60}, true},  {"menu play", {260, 100}, true},
        {"tutorial start", {200, 70}, true},       {"pause panel button", {160, 70}, true},
        {"bridge top bar", {80, 80}, false},       {"hook up", {100, 100}, false},
        {"bridge menu back", {120, 80}, false},    {"tall card", {110, 130}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A corner away from zero catches a layout that forgets to add it: the 120 x 60 face runs
        // from (10, 20) to (130, 80).
        const Vec2 lo(10, 20), hi = lo + c.size;
        const ButtonFaceLayout f = button_face_layout(lo, hi, 3, 5);
        EXPECT_TRUE(inside(f.icon_min, f.icon_max, lo + Vec2(3), hi - Vec2(3))) << "the picture stays inside the rim";
        // Y grows upwards, so the 5 pixel lip takes its room from the bottom edge, where the rim
        // alone would take 3.
        EXPECT_TRUE(inside(f.caption_min, f.caption_max, lo + Vec2(3, 5), hi - Vec2(3))) << "the words' room too";
        EXPECT_FALSE(overlap(f.icon_min, f.icon_max, f.caption_min, f.caption_max));
        EXPECT_NEAR(f.icon_max.x - f.icon_min.x, f.icon_max.y - f.icon_min.y, 1e-4f) << "a square picture";
        EXPECT_GT(f.icon_max.x - f.icon_min.x, c.size.y * 0.25f) << "a picture big enough to read";
        if (c.wide) {
            EXPECT_GE(f.caption_min.x, f.icon_max.x) << "the words right of the picture";
            EXPECT_GT(f.caption_max.x - f.caption_min.x, c.size.x * 0.4f);
        } else {
            EXPECT_LE(f.caption_max.y, f.icon_min.y) << "the words under the picture";
            EXPECT_GT(f.caption_max.y - f.caption_min.y, c.size.y * 0.3f);
        }
    }
}

TEST(ButtonFace, AFaceTooSmallForItsRimStillKeepsTheWordsOffThePicture) {
    // Rim and lip need 3 + 5 = 8 units of height and the face has 6, so nothing is left for the
    // contents.
    const ButtonFaceLayout f = button_face_layout({0, 0}, {12, 6}, 3, 5);
    EXPECT_FALSE(overlap(f.icon_min, f.icon_max, f.caption_min, f.caption_max));
    // An inside-out box could slip through the overlap test, so the order of its corners is
    // checked as well. An empty box is allowed.
    EXPECT_LE(f.caption_min.x, f.caption_max.x);
    EXPECT_LE(f.caption_min.y, f.caption_max.y);
}

TEST(ButtonFace, ACaptionOverThePictureMovesToTheWordsRoomAndOneBesideItStays) {
    const Vec2 lo(0, 0), hi(120, 60);
    const ButtonFaceLayout f = button_face_layout(lo, hi, 3, 5);
    struct Case {
        const char* what;
        Vec2 lo, hi, want_lo, want_hi;
    } cases[] = {
        {"a caption over the whole button", lo, hi, f.caption_min, f.caption_max},
        {"a count under the button", {0, -40}, {120, -14}, {0, -40}, {120, -14}},
        {"a number clear of the picture", {70, 5}, {115, 55}, {70, 5}, {115, 55}},
    };
    // Each case is copied because keep_off_icon writes the new corners into the ones it is given.
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        keep_off_icon(f, c.lo, c.hi);
        // Exact equality: a box that is clear of the picture must come back untouched, and one
        // that covers it becomes the caption room itself.
        EXPECT_EQ(c.lo, c.want_lo);
        EXPECT_EQ(c.hi, c.want_hi);
    }
}

class CaptionFit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        face_ = new FontFace();
        if (!face_->load(default_font_file)) {
            delete face_;
            // The null pointer is what SetUp looks at. The atlas stays null too, since it cannot
            // be built without a face.
            face_ = nullptr;
            return;
        }
        atlas_ = new FontAtlas(*face_, 22);
    }
    static void TearDownTestSuite() {
        // The atlas was built from the face, so it goes first. Deleting null does nothing, which
        // covers the case where no font was loaded.
        delete atlas_;
        delete face_;
        atlas_ = nullptr;
        face_ = nullptr;
    }
    void SetUp() override {
        // Skipping here keeps the test body from running, so it never dereferences a null atlas.
        if (!face_) GTEST_SKIP() << "no font at " << default_font_file << " (install fonts-dejavu-core)";
    }
    static FontFace* face_;
    static FontAtlas* atlas_;
};

FontFace* CaptionFit::face_ = nullptr;
FontAtlas* CaptionFit::atlas_ = nullptr;

TEST_F(CaptionFit, WordsShrinkUntilEveryGlyphIsInsideTheirBoxAndNoFurther) {
    const auto middle = ui::TextAlignment::middle_centre;
    const struct {
        const char* text;
        float wanted;
        Vec2 lo, hi;
        bool shrinks;
    } cases[] = {
        {"Camera", 22, {0, 0}, {200, 60}, false},
        {"Camera", 22, {49, 5}, {111, 55}, true},  // the room beside a 120 x 60 button's picture
        {"Restart", 40, {5, 5}, {75, 45}, true},
        {"Hook down", 24, {5, 5}, {95, 45}, true},   // too wide for a line, too tall wrapped
        {"Choose", 200, {0, 0}, {30, 10}, true},     // far too big at first
        {"", 20, {0, 0}, {10, 10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const float size = fitted_font_size(*atlas_, c.text, c.wanted, c.lo, c.hi, middle);
        if (!c.shrinks) {
            // Words that already fit keep the wanted size exactly, not a value that is merely
            // close.
            EXPECT_EQ(size, c.wanted);
            continue;
        }
        EXPECT_LT(size, c.wanted);
        EXPECT_GE(size, 6.0f);
        // 6 is the smallest size accepted. Words may still stick out of their box at that size, so
        // the checks on the glyphs apply to larger results.
        if (size <= 6.0f) continue;
        // The corners start inside out, so the first glyph replaces both.
        Vec2 a(1e9f), b(-1e9f);
        for (const GlyphQuad& g : atlas_->layout(c.text, size, c.lo, c.hi, middle)) {
            a = glm::min(a, g.min);
            b = glm::max(b, g.max);
        }
        EXPECT_GE(a.x, c.lo.x - 0.5f);
        EXPECT_GE(a.y, c.lo.y - 0.5f);
        EXPECT_LE(b.x, c.hi.x + 0.5f);
        EXPECT_LE(b.y, c.hi.y + 0.5f);
        // Not much smaller than it needed to be.
        const Vec2 used = b - a, room = c.hi - c.lo;
        // One direction is enough to limit the size, so the fuller one counts. In the 62 x 50 box,
        // "Camera" must be wider than 49.6 or taller than 40.
        EXPECT_GT(std::max(used.x / room.x, used.y / room.y), 0.8f) << "size " << size;
    }
}

}  // namespace
}  // namespace crane::render
