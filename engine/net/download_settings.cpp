/*
 * Turns a game profile into the limits and the User-Agent that web downloads run under.
 * DownloadSettings::read starts from the struct's defaults and lays the profile's "downloads"
 * object over them one number at a time, so a bad value costs just that value. picture_limits then
 * picks out the part that the picture decoder checks.
 */
#include "engine/net/download_settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_profile.h"
#include "engine/core/log.h"

#ifndef CRANE_GAME_VERSION
#define CRANE_GAME_VERSION "0.0.0"
#endif

namespace crane {

namespace {

// A positive number no larger than max, else a warning and the default stays.
template <class T>
void read_number(const nlohmann::json& section, const char* key, T& out, double max) {
    auto it = section.find(key);
    // A missing key and an explicit null both keep the default without a warning.
    if (it == section.end() || it->is_null()) return;
    if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() > max) {
        std::string message = "Game profile: \"downloads\".\"";
        message.append(key).append("\" is not a positive number up to ");
        message.append(std::to_string(static_cast<long long>(max))).append("; the default stays");
        Log::warning(message);
        return;
    }
    // The range was checked as a double, so the cast stays within max; an integer T drops the
    // fraction, 5.9 becoming 5.
    out = static_cast<T>(it->get<double>());
}

}  // namespace

const char* game_version() { return CRANE_GAME_VERSION; }

DownloadSettings DownloadSettings::read(const GameProfile& profile) {
    DownloadSettings s;
    const std::string who = profile.package.empty() ? profile.name : profile.package;
    // Set before the early returns below, so a profile without a "downloads" object still names
    // its game. The package wins over the name: "demo" with version 0.0.0 gives "demo/0.0.0".
    s.user_agent = (who.empty() ? std::string("crane-game") : who) + "/" + game_version();
    if (!profile.document || !profile.document->is_object()) return s;
    auto it = profile.document->find("downloads");
    if (it == profile.document->end()) return s;
    if (!it->is_object()) {
        Log::warning("Game profile: \"downloads\" is not an object; the download limits keep their defaults");
        return s;
    }
    const nlohmann::json& d = *it;
    constexpr double hour = 3600, gib = 1024.0 * 1024 * 1024;
    read_number(d, "connect_timeout_seconds", s.connect_timeout_seconds, hour);
    read_number(d, "text_timeout_seconds", s.text_timeout_seconds, hour);
    read_number(d, "picture_timeout_seconds", s.picture_timeout_seconds, hour);
    read_number(d, "low_speed_bytes_per_second", s.low_speed_bytes_per_second, gib);
    read_number(d, "low_speed_seconds", s.low_speed_seconds, hour);
    read_number(d, "max_text_bytes", s.max_text_bytes, gib);
    read_number(d, "max_picture_bytes", s.max_picture_bytes, gib);
    read_number(d, "max_redirects", s.max_redirects, 100);
    read_number(d, "max_picture_side", s.max_picture_side, 16384);
    read_number(d, "max_picture_pixels", s.max_picture_pixels, 16384.0 * 16384);
    read_number(d, "max_picture_decoded_bytes", s.max_picture_decoded_bytes, gib);
    read_number(d, "max_picture_decode_seconds", s.max_picture_decode_seconds, hour);
    read_number(d, "max_picture_scans", s.max_picture_scans, 10000);
    return s;
}

PictureLimits DownloadSettings::picture_limits() const {
    // The size limits hold together, so raising one may change little: with max_side at 4096 and
    // the other defaults, 4096 x 1024 fits, but 4096 x 4096 is 16777216 pixels against 4194304.
    PictureLimits p;
    p.max_side = max_picture_side;
    p.max_pixels = max_picture_pixels;
    p.max_decoded_bytes = max_picture_decoded_bytes;
    p.max_seconds = max_picture_decode_seconds;
    p.max_scans = max_picture_scans;
    return p;
}

}  // namespace crane
