// Downloaded picture bytes from the fuzzer. Refusal is fine; a crash, a sanitizer report
// or a picture that is not what its header said is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/net/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Smaller than the game's, so one input stays quick under the sanitizers.
    crane::PictureLimits limits;
    limits.max_side = 1024;
    limits.max_pixels = 1024u * 1024u;
    limits.max_decoded_bytes = 4u * 1024 * 1024;
    limits.max_seconds = 2;
    std::string why;
    const auto picture = crane::decode_picture(bytes, limits, &why);
    if (!picture) {
        if (why.empty()) std::abort();  // every refusal names its reason
        return 0;
    }
    const auto header = crane::read_picture_header(bytes);
    if (!header || header->width != picture->width || header->height != picture->height) std::abort();
    if (picture->width <= 0 || picture->height <= 0 || picture->width > limits.max_side ||
        picture->height > limits.max_side)
        std::abort();
    if (picture->rgba.size() != std::size_t(picture->width) * std::size_t(picture->height) * 4) std::abort();
    for (std::size_t i = 3; i < picture->rgba.size(); i += 4)
        if (picture->rgba[i] != 255) std::abort();
    return 0;
}
