#pragma once
// Pictures as 8-bit RGBA rows, first row at the top: decoded with stb_image, written as
// PNG with stb_image_write.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace crane::render {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, top row first

    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

struct ImageResult : Result {
    RgbaImage image;  // empty unless ok
};

// Fails with the reason when the file is missing or not an image.
ImageResult read_image(const std::filesystem::path& file);
Result write_png(const std::filesystem::path& file, const RgbaImage& image);

}  // namespace crane::render
