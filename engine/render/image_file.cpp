/*
 * Decodes picture files into tightly packed 8-bit RGBA and writes such pixels back as PNG,
 * reporting failures through the returned result.
 */
#include "engine/render/image_file.h"

#include <cstring>

#include "engine/core/asset_ref.h"
#include "engine/render/stb_libraries.h"

namespace crane::render {

ImageResult read_image(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces four channels whatever the file holds, which the byte count below relies
    // on; channels receives the file's own count.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ImageResult out;
    if (!data) {
        const char* why = stbi_failure_reason();
        out.error = file.string() + ": " + (why ? why : "cannot read");
        return out;
    }
    out.ok = true;
    RgbaImage& img = out.image;
    img.width = w;
    img.height = h;
    img.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return out;
}

Result write_png(const std::filesystem::path& file, const RgbaImage& image) {
    // The writer gets only a pointer, so the size must match exactly: 2 x 3 pixels need 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return Result::failure("empty picture");
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4))
        return Result::failure("cannot write " + file.string() + ": " + std::strerror(errno));
    return Result::success();
}

}  // namespace crane::render
