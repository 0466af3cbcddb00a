/*
 * Turns a TrueType file into a texture of glyphs and lays text out as quads that sample it. A face
 * has to load successfully before an atlas is built from it, because the constructor reads the
 * face's font info and bytes straight away. The constructor rasterises a fixed range of characters
 * once, at one pixel size, and layout() scales those measurements to whatever font size it is
 * asked for. Text is UTF-8: it is decoded to code points first, and index_of() maps each of them
 * to a glyph slot for both measuring and drawing, so the two agree.
 */
#include "engine/render/font_atlas.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/render/stb_libraries.h"

namespace crane::render {

FontFace::FontFace() : info_(std::make_unique<stbtt_fontinfo>()) {}
FontFace::~FontFace() = default;

Result FontFace::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Result::failure("cannot open " + file.string());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (bytes.size() < 12 || offset < 0 || !stbtt_InitFont(info_.get(), bytes.data(), offset)) {
        return Result::failure(file.string() + " is not a TrueType font");
    }
    data_ = std::move(bytes);
    // The font info points into the bytes; they moved, so set it up again.
    stbtt_InitFont(info_.get(), data_.data(), offset);
    return Result::success();
}

// Malformed input never stops decoding: a bad byte yields U+FFFD and only that byte is skipped, so
// the bytes after it get a fresh start. E2 41 42 gives U+FFFD, 'A', 'B'.
std::vector<uint32_t> decode_utf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // For a multi-byte lead this catches a sequence cut off by the end of the text: size 3, i
        // 2, extra 1 gives 3 >= 3. The added 1 keeps a plain ASCII last byte from being caught
        // too.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. C3 A9: C3 & 1F is 3, then 3 << 6 |
        // 29 (hex) gives E9, "é".
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

FontAtlas::FontAtlas(const FontFace& face, int pixel_size)
    : pixel_size_(std::clamp(pixel_size, 6, largest_size)), chars_(char_count) {
    const float scale = stbtt_ScaleForPixelHeight(&face.info(), static_cast<float>(pixel_size_));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&face.info(), &a, &d, &g);
    ascent_ = static_cast<float>(a) * scale;
    descent_ = static_cast<float>(d) * scale;
    line_gap_ = static_cast<float>(g) * scale;

    width_ = pixel_size_ <= 24 ? 256 : pixel_size_ <= 48 ? 512 : 1024;
    std::vector<uint8_t> coverage;
    std::vector<stbtt_packedchar> packed(char_count);
    int packed_height = width_ / 2;
    // Doubles the height until the whole range fits, starting from half the width and stopping at
    // 4096 even if it does not. The padding of 1 keeps neighbouring glyphs from bleeding into each
    // other when filtered.
    for (;; packed_height *= 2) {
        coverage.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(packed_height), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, coverage.data(), width_, packed_height, 0, 1, nullptr)) break;
        const int ok = stbtt_PackFontRange(&pc, face.data().data(), 0, static_cast<float>(pixel_size_), first_char,
                                           char_count, packed.data());
        stbtt_PackEnd(&pc);
        if (ok || packed_height >= 4096) break;
    }
    // Four white rows below the glyphs.
    height_ = packed_height + 4;
    rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255);
    // Colour stays white everywhere and coverage goes into alpha alone; the four extra rows keep
    // their opaque 255.
    for (std::size_t i = 0; i < coverage.size(); ++i) rgba_[i * 4 + 3] = coverage[i];
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        chars_[i] = {p.x0 / w, p.y0 / h, p.x1 / w, p.y1 / h, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance};
    }
    // Sits on the edge between the second and third white rows, so linear filtering blends only
    // white pixels.
    white_uv_ = {2.5f / static_cast<float>(width_), (static_cast<float>(packed_height) + 2.0f) / static_cast<float>(height_)};
}

FontAtlas::~FontAtlas() = default;

int FontAtlas::index_of(uint32_t cp) const {
    if (cp >= static_cast<uint32_t>(first_char) && cp < static_cast<uint32_t>(first_char + char_count))
        return static_cast<int>(cp) - first_char;
    return '?' - first_char;
}

float FontAtlas::advance(uint32_t cp) const { return chars_[static_cast<std::size_t>(index_of(cp))].advance; }

std::vector<GlyphQuad> FontAtlas::layout(std::string_view text, float font_size, Vec2 lo, Vec2 hi,
                                         ui::TextAlignment alignment) const {
    std::vector<GlyphQuad> out;
    const float k = font_size / static_cast<float>(pixel_size_);
    const float box_width = hi.x - lo.x;
    // Lines of code points, wrapped at spaces when a word would cross the right edge.
    std::vector<std::vector<uint32_t>> lines(1);
    std::vector<float> widths(1, 0.0f);
    const std::vector<uint32_t> cps = decode_utf8(text);
    std::size_t i = 0;
    while (i < cps.size()) {
        if (cps[i] == '\n') {
            lines.emplace_back();
            widths.push_back(0.0f);
            ++i;
            continue;
        }
        std::size_t j = i;
        float word = 0;
        while (j < cps.size() && cps[j] != '\n' && (j == i || cps[j] != ' ')) word += advance(cps[j++]) * k;
        // A word wider than the box stays whole on its own line, and a box without width turns
        // wrapping off. The 0.01 absorbs rounding in the summed widths.
        if (!lines.back().empty() && widths.back() + word > box_width + 0.01f && box_width > 0) {
            lines.emplace_back();
            widths.push_back(0.0f);
            if (cps[i] == ' ') {  // the space at the break goes
                word -= advance(' ') * k;
                ++i;
            }
        }
        lines.back().insert(lines.back().end(), cps.begin() + static_cast<std::ptrdiff_t>(i),
                            cps.begin() + static_cast<std::ptrdiff_t>(j));
        widths.back() += word;
        i = j;
    }

    const float line_height = (ascent_ - descent_ + line_gap_) * k;
    // The gap after the last line is not counted, so centred and bottom-aligned text is not pushed
    // up by it.
    const float block = line_height * static_cast<float>(lines.size()) - line_gap_ * k;
    // Relies on the enum running row by row, left to right: 5 gives row 1, column 2, middle right.
    const int a = static_cast<int>(alignment);
    const int row = a / 3, column = a % 3;  // row 0 upper, 1 middle, 2 lower
    float top = hi.y;
    if (row == 1) top = (lo.y + hi.y) * 0.5f + block * 0.5f;
    if (row == 2) top = lo.y + block;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float baseline = top - ascent_ * k - line_height * static_cast<float>(l);
        float x = lo.x;
        if (column == 1) x = (lo.x + hi.x) * 0.5f - widths[l] * 0.5f;
        if (column == 2) x = hi.x - widths[l];
        float pen = 0;
        for (uint32_t cp : lines[l]) {
            const Glyph& q = chars_[static_cast<std::size_t>(index_of(cp))];
            if (q.x1 > q.x0 && q.y1 > q.y0) {  // not a space
                GlyphQuad g;
                // Glyph offsets run downwards from the baseline while the box has y up, hence the
                // swap: baseline 100, y0 -10, y1 2 at k 1 gives 98 to 110. uv_min therefore holds
                // the glyph's top row, which belongs at max.y.
                g.min = {x + (pen + q.x0) * k, baseline - q.y1 * k};
                g.max = {x + (pen + q.x1) * k, baseline - q.y0 * k};
                g.uv_min = {q.s0, q.t0};
                g.uv_max = {q.s1, q.t1};
                out.push_back(g);
            }
            // The pen counts in atlas pixels and is scaled only when a quad is placed; spaces move
            // it without making a quad.
            pen += q.advance;
        }
    }
    return out;
}

}  // namespace crane::render
