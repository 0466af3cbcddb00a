#pragma once
// A picture in memory: 8-bit RGBA rows, top row first. Made at run time (a downloaded
// banner) rather than read from the assets.
#include <cstdint>
#include <vector>

namespace crane {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
};

}  // namespace crane
