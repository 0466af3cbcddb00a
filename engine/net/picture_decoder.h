#pragma once
// Downloaded bytes to a picture. The header is read first, by our own code: only PNG
// and JPEG within the size limits ever reach a decoder, so a small file cannot ask for
// gigabytes of pixels. The decoders are the system's libspng and libjpeg-turbo, held to
// the limits below as they go: a picture over any of them is abandoned, not finished.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/picture.h"

namespace crane {

enum class PictureFormat { unknown, png, jpeg };

struct PictureHeader {
    PictureFormat format = PictureFormat::unknown;
    int width = 0;
    int height = 0;
};

struct PictureLimits {
    // Pixels each way.
    int max_side = 2048;
    // width * height.
    std::uint64_t max_pixels = 2048u * 2048u;
    // The decoded picture (4 bytes a pixel); the JPEG decoder's own working memory may be
    // twice this, for a progressive picture keeps all its coefficients.
    std::size_t max_decoded_bytes = 16u * 1024 * 1024;
    // Wall-clock time of one decode.
    double max_seconds = 2;
    // Scans of a progressive JPEG; a normal one has about ten.
    int max_scans = 100;
};

// nullopt with the reason in why when the bytes are no PNG or JPEG or their header is
// cut short. The size is what the header claims.
std::optional<PictureHeader> read_picture_header(std::string_view bytes, std::string* why = nullptr);

// Checks the header, then decodes as 24-bit RGB (the picture is opaque: alpha 255).
// abandon, when given, is read as the decode goes: once true the decode ends soon after
// with no picture, so another thread can call a decode off.
std::optional<Picture> decode_picture(std::string_view bytes, const PictureLimits& limits, std::string* why = nullptr,
                                      const std::atomic<bool>* abandon = nullptr);

}  // namespace crane
