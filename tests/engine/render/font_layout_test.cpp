// Text layout with the DejaVu font: where alignment puts a line, where long lines wrap,
// and how UTF-8 is read.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/font_atlas.h"

namespace crane::render {
// Lays out short strings and measures the quads that come back, with tolerances instead of stored
// glyph positions. The font face is loaded once and shared by the layout tests, while each of them
// bakes its own atlas from it at the pixel size it needs. The UTF-8 test stands outside that
// fixture and runs even where the font is missing.
inline namespace CRANE_UNIT_ID {

class FontLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        face_ = new FontFace();
        if (!face_->load(default_font_file)) {
            delete face_;
            face_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete face_;
        face_ = nullptr;
    }
    void SetUp() override {
        // Without a face the body must not start, because the layout tests dereference the pointer
        // straight away.
        if (!face_) GTEST_SKIP() << "no font at " << default_font_file << " (install fonts-dejavu-core)";
    }
    static FontFace* face_;
};

FontFace* FontLayout::face_ = nullptr;

// Starts inside out so that the first glyph sets both corners. With no glyphs it stays that way.
struct Box {
    Vec2 lo{1e9f}, hi{-1e9f};
};

Box bounds(const std::vector<GlyphQuad>& glyphs) {
    Box b;
    for (const auto& g : glyphs) {
        b.lo = glm::min(b.lo, g.min);
        b.hi = glm::max(b.hi, g.max);
    }
    return b;
}

TEST_F(FontLayout, AlignmentPlacesTheLineInItsRectangle) {
    const FontAtlas atlas(*face_, 20);
    // The middle of this rectangle is (300, 200), the numbers the centred cases are compared with
    // below.
    const Vec2 lo(100, 100), hi(500, 300);
    using A = ui::TextAlignment;
    struct Case {
        A alignment;
        int column;  // -1 left, 0 centre, 1 right
        int row;     // 1 top, 0 middle, -1 bottom
    } cases[] = {
        {A::upper_left, -1, 1},    {A::upper_centre, 0, 1},    {A::upper_right, 1, 1},
        {A::middle_left, -1, 0},   {A::middle_centre, 0, 0},   {A::middle_right, 1, 0},
        {A::lower_left, -1, -1},   {A::lower_centre, 0, -1},   {A::lower_right, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        const auto glyphs = atlas.layout("Hook 12", 20, lo, hi, c.alignment);
        ASSERT_EQ(glyphs.size(), 6u);  // the space has no quad
        const Box b = bounds(glyphs);
        EXPECT_GE(b.lo.x, lo.x - 2);
        EXPECT_LE(b.hi.x, hi.x + 2);
        EXPECT_GE(b.lo.y, lo.y - 1);
        EXPECT_LE(b.hi.y, hi.y + 1);
        const Vec2 mid = (b.lo + b.hi) * 0.5f;
        const float expected_x = c.column < 0 ? lo.x : c.column > 0 ? hi.x : 300.0f;
        // The edge that is compared follows the alignment: the right edge against 500 for a
        // right-hand column, the middle against 300 for a centred one.
        const float got_x = c.column < 0 ? b.lo.x : c.column > 0 ? b.hi.x : mid.x;
        EXPECT_NEAR(got_x, expected_x, 4);
        const float expected_y = c.row > 0 ? hi.y : c.row < 0 ? lo.y : 200.0f;
        const float got_y = c.row > 0 ? b.hi.y : c.row < 0 ? b.lo.y : mid.y;
        // More slack than sideways, because "Hook 12" has no letter reaching below the baseline
        // and its ink need not touch the bottom of its line.
        EXPECT_NEAR(got_y, expected_y, 8);
        // Glyph height follows the font size, in layout units.
        EXPECT_NEAR(b.hi.y - b.lo.y, 15, 4);
    }
}

TEST_F(FontLayout, SizeIsInLayoutUnitsWhateverTheBakedPixels) {
    // Both are asked for size 30, so one atlas is enlarged by 1.5 and the other reduced to 0.75.
    // The measured words must still agree.
    const FontAtlas small(*face_, 20), big(*face_, 40);
    const Box a = bounds(small.layout("Crane", 30, {0, 0}, {400, 100}, ui::TextAlignment::upper_left));
    const Box b = bounds(big.layout("Crane", 30, {0, 0}, {400, 100}, ui::TextAlignment::upper_left));
    EXPECT_NEAR(a.hi.x - a.lo.x, b.hi.x - b.lo.x, 3);
    EXPECT_NEAR(a.hi.y - a.lo.y, b.hi.y - b.lo.y, 3);
}

TEST_F(FontLayout, LongTextWrapsAtWordsAndNewlinesBreak) {
    const FontAtlas atlas(*face_, 16);
    const std::string text = "Move the hook over the red target and let the piece go";
    const auto glyphs = atlas.layout(text, 16, {0, 0}, {150, 400}, ui::TextAlignment::upper_left);
    // Lines by baseline: glyph tops cluster per line.
    std::vector<float> lines;
    for (const auto& g : glyphs) {
        EXPECT_LE(g.max.x, 150.5f);
        bool known = false;
        // 8 is half the font size: more than the difference between tall and short letters on a
        // line, less than the step to the next line.
        for (float y : lines) known |= std::abs(y - g.max.y) < 8;
        if (!known) lines.push_back(g.max.y);
    }
    EXPECT_GE(lines.size(), 3u);
    // A word wider than the box stays whole on its own line.
    const auto wide = atlas.layout("Supercalifragilistic", 16, {0, 0}, {20, 400}, ui::TextAlignment::upper_left);
    // One quad per letter, so none is dropped although the box is just 20 wide.
    EXPECT_EQ(wide.size(), 20u);
    const auto two = atlas.layout("A\nB", 16, {0, 0}, {400, 400}, ui::TextAlignment::upper_left);
    ASSERT_EQ(two.size(), 2u);
    // Y grows upwards: the bottom of the first line lies above the top of the second.
    EXPECT_GT(two[0].min.y, two[1].max.y);
    EXPECT_NEAR(two[0].min.x, two[1].min.x, 2);
}

// A worked case: C3 A9 carries the bits 00011 and 101001, which join to 0xE9.
TEST(Utf8, DecodesAndFlagsBrokenSequences) {
    struct Case {
        std::string text;
        std::vector<uint32_t> cps;
    } cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9", {0xE9}},                 // é
        {"\xE2\x82\xAC", {0x20AC}},           // €
        {"\xF0\x9F\x8F\x97", {0x1F3D7}},      // a building crane
        {"\xC3", {0xFFFD}},                   // cut short
        {"\x80z", {0xFFFD, 'z'}},             // a stray continuation byte
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
    };
    // A broken sequence must not swallow what follows it. E2 wants two continuation bytes, but 28
    // is not one, so E2 becomes U+FFFD, 28 is read afresh as a bracket, and the stray A1 gives a
    // second U+FFFD.
    for (const auto& c : cases) EXPECT_EQ(decode_utf8(c.text), c.cps) << c.text;
}

}  // namespace
}  // namespace crane::render
