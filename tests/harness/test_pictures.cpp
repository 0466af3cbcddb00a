/*
 * Builds picture bytes in memory: PNG and JPEG files that stb encodes from a one-colour RGB
 * buffer, and a hand-written PNG start whose claimed size has no pixels behind it. The encoders
 * hand their output to a callback that gathers it in the returned string.
 */
#include "tests/harness/test_pictures.h"

#include <vector>

// A private copy of stb's writer, so the harness needs no renderer.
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

namespace crane::test {

namespace {

// stb may call this many times for one picture, so it must add to the string and not replace it.
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::vector<std::uint8_t> pixels(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Widened before multiplying, so large sizes do not overflow int. Rows are packed without
    // padding, which the w * 3 stride relies on.
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (std::size_t i = 0; i < p.size(); i += 3) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
    }
    return p;
}

void be32(std::string& s, std::uint32_t v) {
    // Highest byte first, as PNG wants: 13 becomes 00 00 00 0d.
    for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xff);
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
    // The length of the IHDR data: 4 for the width, 4 for the height and 5 for the format bytes.
    be32(s, 13);
    s += "IHDR";
    be32(s, w);
    be32(s, h);
    // Without the explicit 5 the string would end at its first zero byte, after two.
    s += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    be32(s, 0);                                     // a CRC nobody checks first
    s += std::string(64, '\x55');
    return s;
}

}  // namespace crane::test
