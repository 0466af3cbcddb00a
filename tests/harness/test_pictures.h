#pragma once
// Pictures as the bytes a server would send, for download tests.
#include <cstdint>
#include <string>

namespace crane::test {

// A w x h picture of one colour.
std::string png_bytes(int w, int h, std::uint8_t r = 200, std::uint8_t g = 40, std::uint8_t b = 40);
std::string jpeg_bytes(int w, int h);
// A PNG signature and IHDR claiming w x h, followed by a little junk and no pixels.
std::string png_header_claiming(std::uint32_t w, std::uint32_t h);

}  // namespace crane::test
