#include "tools/picture_maker/picture_maker.h"

#include <algorithm>
#include <string_view>
#include <vector>

// A private copy of stb's writer, so the maker needs no renderer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace crane::picture_maker {

namespace {

void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::vector<std::uint8_t> pixels(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (std::size_t i = 0; i < p.size(); i += 3) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
    }
    return p;
}

void be32(std::string& s, std::uint32_t v) {
    for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xff);
}
void be16(std::string& s, unsigned v) {
    s += static_cast<char>((v >> 8) & 0xff);
    s += static_cast<char>(v & 0xff);
}

std::uint32_t crc32(std::string_view bytes) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// A whole chunk: length, type, data and the CRC a decoder checks.
std::string png_chunk(const char* type, std::string_view data) {
    std::string s;
    be32(s, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body.append(data);
    s += body;
    be32(s, crc32(body));
    return s;
}

std::string png_start(std::uint32_t w, std::uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, not interlaced
    s += png_chunk("IHDR", ihdr);
    return s;
}

// Deflate's bits go least significant first; Huffman codes most significant bit first.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1);
    }
    void code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) bit((code >> i) & 1);
    }
    bool on_byte_boundary() const { return fill_ == 0; }
    // Whole zero bytes; only on a byte boundary.
    void zero_bytes(std::size_t n) { out_.append(n, '\0'); }
    std::string finish() {
        while (fill_ != 0) bit(0);
        return std::move(out_);
    }

private:
    void bit(std::uint32_t b) {
        current_ |= static_cast<unsigned char>(b << fill_);
        if (++fill_ == 8) {
            out_ += static_cast<char>(current_);
            current_ = 0;
            fill_ = 0;
        }
    }
    std::string out_;
    unsigned char current_ = 0;
    int fill_ = 0;
};

// Gradients across and down, and stripes: something for a codec to work at.
std::vector<std::uint8_t> detailed_pixels(int w, int h) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* px = &p[(static_cast<std::size_t>(y) * w + x) * 3];
            px[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
            px[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
            px[2] = static_cast<std::uint8_t>(((x / 7 + y / 5) % 3) * 100 + (x * y) % 37);
        }
    return p;
}

// The eight-bit grey JPEG parts every hand-made JPEG here shares.
std::string jpeg_grey_start(int w, int h, unsigned char frame_marker) {
    std::string s("\xff\xd8", 2);
    s += "\xff\xdb";
    be16(s, 67);
    s += '\0';
    s.append(64, '\x01');
    s += '\xff';
    s += static_cast<char>(frame_marker);
    be16(s, 11);
    s += '\x08';
    be16(s, static_cast<unsigned>(h));
    be16(s, static_cast<unsigned>(w));
    s += std::string("\x01\x01\x11\x00", 4);
    // One code each: DC difference 0 and AC end-of-block, both the one-bit code 0.
    s += "\xff\xc4";
    be16(s, 2 + 2 * 18);
    for (char table : {'\x00', '\x10'}) {
        s += table;
        s += '\x01';
        s.append(15, '\0');
        s += '\0';
    }
    return s;
}

}  // namespace

std::string png_bytes(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::string out;
    auto p = pixels(w, h, r, g, b);
    stbi_write_png_to_func(append, &out, w, h, 3, p.data(), w * 3);
    return out;
}

std::string jpeg_bytes(int w, int h) {
    std::string out;
    auto p = pixels(w, h, 30, 90, 200);
    stbi_write_jpg_to_func(append, &out, w, h, 3, p.data(), 90);
    return out;
}

std::string png_header_claiming(std::uint32_t w, std::uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    be32(s, 13);
    s += "IHDR";
    be32(s, w);
    be32(s, h);
    s += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    be32(s, 0);                                     // a CRC nobody checks first
    s += std::string(64, '\x55');
    return s;
}

std::string detailed_png_bytes(int w, int h) {
    std::string out;
    auto p = detailed_pixels(w, h);
    stbi_write_png_to_func(append, &out, w, h, 3, p.data(), w * 3);
    return out;
}

std::string detailed_jpeg_bytes(int w, int h) {
    std::string out;
    auto p = detailed_pixels(w, h);
    stbi_write_jpg_to_func(append, &out, w, h, 3, p.data(), 90);
    return out;
}

std::string detailed_interlaced_png_bytes(int w, int h) {
    const auto p = detailed_pixels(w, h);
    std::string raw;
    struct Pass {
        int x0, y0, dx, dy;
    };
    for (const Pass pass : {Pass{0, 0, 8, 8}, Pass{4, 0, 8, 8}, Pass{0, 4, 4, 8}, Pass{2, 0, 4, 4}, Pass{0, 2, 2, 4},
                            Pass{1, 0, 2, 2}, Pass{0, 1, 1, 2}}) {
        if (pass.x0 >= w) continue;
        for (int y = pass.y0; y < h; y += pass.dy) {
            raw += '\0';  // no filter
            for (int x = pass.x0; x < w; x += pass.dx)
                raw.append(reinterpret_cast<const char*>(&p[(static_cast<std::size_t>(y) * w + x) * 3]), 3);
        }
    }
    std::string z("\x78\x01", 2);
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n >= raw.size() ? 1 : 0);  // stored, final when last
        const auto len = static_cast<std::uint16_t>(n);
        for (std::uint16_t v : {len, static_cast<std::uint16_t>(~len)}) {
            z += static_cast<char>(v & 0xff);
            z += static_cast<char>(v >> 8);
        }
        z.append(raw, at, n);
        if (raw.empty()) break;
    }
    std::uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    be32(z, b << 16 | a);
    std::string s("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    be32(ihdr, static_cast<std::uint32_t>(w));
    be32(ihdr, static_cast<std::uint32_t>(h));
    ihdr += std::string("\x08\x02\x00\x00\x01", 5);  // 8-bit RGB, Adam7
    s += png_chunk("IHDR", ihdr);
    s += png_chunk("IDAT", z);
    s += png_chunk("IEND", "");
    return s;
}

std::string png_claiming_chunk_length(std::uint32_t claimed) {
    std::string s = png_start(16, 16);
    be32(s, claimed);
    s += "IDAT";
    s += std::string("\x78\x01", 2);
    while (s.size() < 72) s += '\0';
    return s;
}

std::string png_inflating_to(int w, int h, std::uint64_t inflated) {
    // One dynamic deflate block using three symbols: the literal 0, length 258 and end of
    // block; one distance, 1. A literal 0 and then matches of 258 zeros at two bits each,
    // so every zero byte of the stream is four matches.
    BitWriter b;
    b.bits(1, 1);   // final block
    b.bits(2, 2);   // dynamic codes
    b.bits(29, 5);  // 286 literal/length codes
    b.bits(0, 5);   // 1 distance code
    b.bits(15, 4);  // all 19 code-length codes, which leaves the header an even bit count
    // Code-length code lengths in deflate's order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1 15:
    // 18 (a run of zeros) gets one bit, lengths 1 and 2 two bits each.
    for (int len : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0}) b.bits(static_cast<std::uint32_t>(len), 3);
    // Canonical codes: 18 -> 0, 1 -> 10, 2 -> 11.
    auto length_2 = [&] { b.code(3, 2); };
    auto length_1 = [&] { b.code(2, 2); };
    auto zeros = [&](int n) {  // n between 11 and 138
        b.code(0, 1);
        b.bits(static_cast<std::uint32_t>(n - 11), 7);
    };
    length_2();  // literal 0
    zeros(138);
    zeros(117);  // literals 1..255
    length_2();  // end of block (256)
    zeros(28);   // 257..284
    length_1();  // 285: length 258
    length_1();  // distance code 0: distance 1
    // Literal/length codes: 285 -> 0, literal 0 -> 10, end of block -> 11; distance -> 0.
    // So a match is two zero bits, and a zero byte four matches.
    b.code(2, 2);
    std::uint64_t matches = 0;
    while (!b.on_byte_boundary()) {
        b.code(0, 2);
        ++matches;
    }
    const std::uint64_t bytes = inflated > 1 + matches * 258 ? (inflated - 1 - matches * 258) / (4 * 258) : 0;
    b.zero_bytes(bytes);
    matches += bytes * 4;
    b.code(3, 2);
    const std::uint64_t total = 1 + matches * 258;
    std::string z("\x78\x01", 2);
    z += b.finish();
    // Adler-32 of zeros: A stays 1, B counts the bytes.
    be32(z, static_cast<std::uint32_t>((total % 65521) << 16 | 1));
    std::string s = png_start(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
    s += png_chunk("IDAT", z);
    s += png_chunk("IEND", "");
    return s;
}

std::string png_with_empty_first_data_chunk(int w, int h) {
    std::string s = png_bytes(w, h);
    const std::size_t idat = s.find("IDAT");
    if (idat == std::string::npos || idat < 4) return s;
    s.insert(idat - 4, png_chunk("IDAT", ""));
    return s;
}

std::string png_with_chunks_before_data(const char* type, const std::string& data, std::size_t bytes) {
    std::string s = png_bytes(64, 32);
    const std::string one = png_chunk(type, data);
    std::string many;
    many.reserve(bytes + one.size());
    while (many.size() < bytes) many += one;
    s.insert(33, many);  // after the signature and IHDR
    return s;
}

std::string progressive_jpeg_with_empty_scans(int w, int h, int extra_scans) {
    std::string s = jpeg_grey_start(w, h, 0xc2);
    const std::string dc_scan("\xff\xda\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    const std::string ac_scan("\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x00", 10);
    s += dc_scan;
    const std::size_t blocks = static_cast<std::size_t>((w + 7) / 8) * static_cast<std::size_t>((h + 7) / 8);
    s.append((blocks + 7) / 8, '\0');  // a zero difference for every block
    s.reserve(s.size() + ac_scan.size() * static_cast<std::size_t>(extra_scans) + 2);
    for (int i = 0; i < extra_scans; ++i) s += ac_scan;
    s += "\xff\xd9";
    return s;
}

std::string jpeg_with_oversized_huffman_table(int w, int h) {
    std::string s = jpeg_bytes(w, h);
    std::string dht("\xff\xc4", 2);
    be16(dht, 2 + 1 + 16 + 300);
    dht += '\0';  // DC table 0
    for (int len = 1; len <= 16; ++len) dht += static_cast<char>(len == 9 || len == 10 ? 150 : 0);
    for (int i = 0; i < 300; ++i) dht += static_cast<char>(i % 12);
    s.insert(2, dht);
    return s;
}

}  // namespace crane::picture_maker
