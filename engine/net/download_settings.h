#pragma once
// The limits every web download keeps. Defaults suit a phone on a poor network; the
// game profile's "downloads" object may change them, e.g.
//   "downloads": { "connect_timeout_seconds": 10, "text_timeout_seconds": 30,
//                  "picture_timeout_seconds": 60, "low_speed_bytes_per_second": 1024,
//                  "low_speed_seconds": 15, "max_text_bytes": 65536,
//                  "max_picture_bytes": 2097152, "max_redirects": 5,
//                  "max_picture_side": 2048, "max_picture_pixels": 4194304,
//                  "max_picture_decoded_bytes": 16777216, "max_picture_decode_seconds": 2,
//                  "max_picture_scans": 100 }
// Certificates are always verified, cookies never kept, and redirects only ever lead to
// http or https: those are not settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/picture_decoder.h"

namespace crane {

struct GameProfile;

struct DownloadSettings {
    double connect_timeout_seconds = 10;
    // The whole transfer, connection included.
    double text_timeout_seconds = 30;
    double picture_timeout_seconds = 60;
    // Slower than this for low_speed_seconds in a row ends the download.
    long low_speed_bytes_per_second = 1024;
    double low_speed_seconds = 15;
    std::size_t max_text_bytes = 64 * 1024;
    std::size_t max_picture_bytes = 2 * 1024 * 1024;
    int max_redirects = 5;
    // Pictures wider or taller than this are refused before they are decoded.
    int max_picture_side = 2048;
    // A decode over any of these is abandoned and the download fails.
    std::uint64_t max_picture_pixels = 2048u * 2048u;
    std::size_t max_picture_decoded_bytes = 16u * 1024 * 1024;
    double max_picture_decode_seconds = 2;
    // Scans of a progressive JPEG; each one costs a pass over the whole picture.
    int max_picture_scans = 100;
    // "package/version": names the game to the servers it asks.
    std::string user_agent = "crane-game";

    // Defaults, then the profile's "downloads" object over them; the User-Agent from the
    // profile's package and the game's version. Bad values are skipped with a warning.
    static DownloadSettings read(const GameProfile& profile);

    PictureLimits picture_limits() const;
};

// The game's version, as the build gives it.
const char* game_version();

}  // namespace crane
