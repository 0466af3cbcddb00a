#pragma once
// Downloaded bytes to a picture. The header is read first, by our own code: only PNG
// and JPEG of at most max_side pixels each way ever reach the decoder, so a small file
// cannot ask for gigabytes of pixels.
#include <cstddef>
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

// nullopt with the reason in why when the bytes are no PNG or JPEG or their header is
// cut short. The size is what the header claims.
std::optional<PictureHeader> read_picture_header(std::string_view bytes, std::string* why = nullptr);

// Checks the header, then decodes as 24-bit RGB (the picture is opaque: alpha 255).
std::optional<Picture> decode_picture(std::string_view bytes, int max_side, std::string* why = nullptr);

}  // namespace crane
