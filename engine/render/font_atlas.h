#pragma once
// Text with stb_truetype: a font file, glyphs baked per pixel size into an RGBA atlas
// (white, coverage in alpha; a white patch at its foot draws plain rectangles with the
// same texture), and the layout of a text in a rectangle: wrapped at word ends to the
// rectangle's width, lines placed by the alignment. Characters U+0020..U+00FF are
// baked; others show as '?'.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/ui/text.h"

struct stbtt_fontinfo;

namespace crane::render {

inline constexpr const char* default_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontFace {
public:
    FontFace();
    ~FontFace();
    Result load(const std::filesystem::path& file);
    bool loaded() const { return !data_.empty(); }
    const std::vector<unsigned char>& data() const { return data_; }
    const stbtt_fontinfo& info() const { return *info_; }

private:
    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
};

struct GlyphQuad {
    Vec2 min, max;        // in the layout's units, y up
    Vec2 uv_min, uv_max;  // uv_min at the glyph's top-left
};

class FontAtlas {
public:
    static constexpr int first_char = 32;
    static constexpr int char_count = 224;
    static constexpr int largest_size = 160;  // bigger text scales this one up

    // Bakes the face at pixel_size (6..largest_size).
    FontAtlas(const FontFace& face, int pixel_size);
    ~FontAtlas();

    int pixel_size() const { return pixel_size_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    Vec2 white_uv() const { return white_uv_; }
    // In pixels of this size.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float line_gap() const { return line_gap_; }
    float advance(uint32_t codepoint) const;

    // The glyphs of text set at font_size layout units in the rectangle lo..hi.
    std::vector<GlyphQuad> layout(std::string_view text, float font_size, Vec2 lo, Vec2 hi,
                                  ui::TextAlignment alignment) const;

private:
    // Where a baked glyph sits in the atlas and how it stands on the baseline (pixels,
    // y down as stb_truetype gives them).
    struct Glyph {
        float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float advance = 0;
    };
    int index_of(uint32_t codepoint) const;

    int pixel_size_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
    std::vector<Glyph> chars_;
    Vec2 white_uv_{0, 0};
    float ascent_ = 0, descent_ = 0, line_gap_ = 0;
};

// Code points of UTF-8 text; broken sequences read as U+FFFD.
std::vector<uint32_t> decode_utf8(std::string_view text);

}  // namespace crane::render
