/*
 * Recognises PNG and JPEG bytes, reads the size their header claims and decodes them to RGBA.
 * read_picture_header() picks a parser by the leading bytes; decode_picture() calls it first, so a
 * small file claiming huge dimensions is turned away before its pixels are allocated. Reasons for
 * failure travel back through refuse(), which accepts a null string from callers who do not want
 * them.
 */
#include "engine/net/picture_decoder.h"

#include <algorithm>
#include <cstdint>

// Our own copy of stb_image, private to this file (STB_IMAGE_STATIC), holding only the
// two formats we accept. stb's code does not build clean under our warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#endif
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// A second fence behind our own header check.
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace crane {

namespace {

// Always returns false, so a bool parser can give its reason and fail in one statement.
bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// Both formats store numbers with the highest byte first: 00 00 04 00 reads as 1024. The casts
// come before the shifts, so a high top byte is not shifted into the sign of an int.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }

// The eight-byte signature, then IHDR as the first chunk with the size in it.
bool png_header(const unsigned char* b, std::size_t n, PictureHeader& h, std::string* why) {
    // Signature 8, chunk length 4, chunk type 4, width 4 and height 4 make 24 bytes, so the reads
    // below end at b[23].
    if (n < 24) return refuse(why, "the PNG header is cut short");
    if (be32(b + 8) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
        return refuse(why, "the PNG does not start with its IHDR chunk");
    const std::uint32_t w = be32(b + 16), hgt = be32(b + 20);
    // PNG itself limits a side to 2^31 - 1, which also keeps the casts to int in range.
    if (w == 0 || hgt == 0 || w > 0x7fffffffu || hgt > 0x7fffffffu) return refuse(why, "the PNG claims an impossible size");
    h.format = PictureFormat::png;
    h.width = static_cast<int>(w);
    h.height = static_cast<int>(hgt);
    return true;
}

// Walks the markers to the first start-of-frame, which holds the size.
bool jpeg_header(const unsigned char* b, std::size_t n, PictureHeader& h, std::string* why) {
    // Starts past the two-byte start-of-image marker that read_picture_header() has matched.
    std::size_t i = 2;
    // Each step reads a two-byte marker and a two-byte length, hence the four bytes.
    while (i + 4 <= n) {
        if (b[i] != 0xFF) return refuse(why, "the JPEG's markers are broken");
        const unsigned char m = b[i + 1];
        if (m == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so only their own two bytes are skipped.
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) return refuse(why, "the JPEG has no frame header before its data");
        const unsigned len = be16(b + i + 2);
        // The length counts its own two bytes, so a smaller value cannot be right.
        if (len < 2) return refuse(why, "the JPEG's markers are broken");
        // C0 to CF are start-of-frame codes except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditioning).
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof) {
            // Marker 2, length 2, sample precision 1, height 2 and width 2 make 9 bytes. Height
            // comes first here, unlike in PNG.
            if (i + 9 > n) break;
            const unsigned hgt = be16(b + i + 5), w = be16(b + i + 7);
            if (w == 0 || hgt == 0) return refuse(why, "the JPEG claims an impossible size");
            h.format = PictureFormat::jpeg;
            h.width = static_cast<int>(w);
            h.height = static_cast<int>(hgt);
            return true;
        }
        // The marker is not part of the length: a segment at i = 2 with length 16 is followed by
        // the next marker at 20.
        i += 2 + len;
    }
    return refuse(why, "the JPEG header is cut short");
}

}  // namespace

std::optional<PictureHeader> read_picture_header(std::string_view bytes, std::string* why) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    static constexpr unsigned char png_sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PictureHeader h;
    if (n >= 8 && std::equal(png_sig, png_sig + 8, b)) {
        if (!png_header(b, n, h, why)) return std::nullopt;
        return h;
    }
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        if (!jpeg_header(b, n, h, why)) return std::nullopt;
        return h;
    }
    refuse(why, "it is not a PNG or JPEG picture");
    return std::nullopt;
}

std::optional<Picture> decode_picture(std::string_view bytes, int max_side, std::string* why) {
    auto header = read_picture_header(bytes, why);
    if (!header) return std::nullopt;
    if (header->width > max_side || header->height > max_side) {
        refuse(why, "the picture claims " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                        " pixels, more than " + std::to_string(max_side) + " x " + std::to_string(max_side));
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // Asks for three channels whatever the file holds, so grey pictures are widened and alpha is
    // dropped. The buffer belongs to stb_image and is released with stbi_image_free() on each path
    // below.
    unsigned char* rgb = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                               static_cast<int>(bytes.size()), &w, &h, &channels, 3);
    if (!rgb) {
        refuse(why, std::string("the picture does not decode (") + stbi_failure_reason() + ")");
        return std::nullopt;
    }
    // The limit was applied to the size parsed above, so a decoder that arrives at another size
    // would have gone round it.
    if (w != header->width || h != header->height) {
        stbi_image_free(rgb);
        refuse(why, "the picture's size differs from its header");
        return std::nullopt;
    }
    Picture p;
    p.width = w;
    p.height = h;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    p.rgba.resize(count * 4);
    // Spreads three bytes per pixel to four: pixel 2 moves from bytes 6 to 8 into bytes 8 to 10,
    // and byte 11 makes it opaque.
    for (std::size_t i = 0; i < count; ++i) {
        p.rgba[i * 4 + 0] = rgb[i * 3 + 0];
        p.rgba[i * 4 + 1] = rgb[i * 3 + 1];
        p.rgba[i * 4 + 2] = rgb[i * 3 + 2];
        p.rgba[i * 4 + 3] = 255;
    }
    stbi_image_free(rgb);
    return p;
}

}  // namespace crane
