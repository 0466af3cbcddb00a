#pragma once
// The text form of a preference file, kept apart from the disk work so that it can
// be checked without touching the file system.
//
//   crane-prefs 1            header: format name and version
//   keys 2                   how many entries follow
//   music volume=80          escaped key, '=', decimal value; keys in byte order
//   tutorial\=done=1
//   crc32 9a0b1c2d           CRC-32 (IEEE) of every byte above this line
//
// Keys keep UTF-8 and spaces as they are; '\\', '=', and control bytes are escaped
// (\\ \= \n \r \t \xHH) so that every key fits on one line and round-trips.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace crane {

using PrefValues = std::map<std::string, std::int32_t, std::less<>>;

namespace pref_file {

inline constexpr std::string_view header_line = "crane-prefs 1";

std::uint32_t crc32(std::string_view bytes);

std::string escape_key(std::string_view key);

std::string encode(const PrefValues& values);

// error: what is wrong, for the log.
struct Decoded : Result {
    PrefValues values;
};

// Strict: anything this writer would not have produced is an error.
Decoded decode(std::string_view text);

}  // namespace pref_file
}  // namespace crane
