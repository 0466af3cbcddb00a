#pragma once
// Reading JSON from files that anyone may have edited: every failure of the library
// (bad syntax, a number no double holds, nesting past max_json_nesting) becomes a
// message naming the file, never an exception into the game.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace crane {

// Deeper documents are refused before they are parsed: the library's copy, compare
// and print functions recurse once per level.
inline constexpr int max_json_nesting = 1024;

struct JsonDocument {
    bool ok = false;
    nlohmann::json doc;
    std::string error;  // "FILE: malformed JSON: ..." or "FILE: cannot open the WHAT"
};

JsonDocument parse_json_text(std::string_view text, const std::string& file);
// what names the kind of file in the message when it cannot be opened ("scene file").
JsonDocument read_json_file(const std::filesystem::path& file, std::string_view what);

// True when j holds arrays or objects more than levels deep (a scalar is 0 deep).
// Stops looking as soon as it knows.
bool json_deeper_than(const nlohmann::json& j, int levels);

// j written out for a message, cut to at most limit characters (plus "..."); never
// writes out more of j than it shows, however large or deep j is.
std::string json_excerpt(const nlohmann::json& j, std::size_t limit = 40);

}  // namespace crane
