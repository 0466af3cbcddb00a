/*
 * Builds the path in two steps: the name is checked or replaced, then joined to the first usable
 * base folder. Only the environment is read, on each call, so a changed variable affects later
 * results.
 */
#include "engine/platform/data_folder.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace crane {
namespace {

constexpr std::string_view fallback_name = "crane";

bool is_safe_folder_name(std::string_view name) {
    if (name.empty() || name == ".") return false;
    // Refuses two dots anywhere, so "a..b" falls back as well.
    if (name.find("..") != std::string_view::npos) return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, which keeps UTF-8 names usable.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// The name may come from a downloaded game profile; keep the warning to one clean line.
std::string printable(std::string_view text) {
    std::string out;
    for (char ch : text.substr(0, 128)) {
        const auto c = static_cast<unsigned char>(ch);
        out += (c < 0x20 || c >= 0x7f) ? '?' : ch;
    }
    if (text.size() > 128) out += "...";
    return out;
}

// Relative values are ignored: they would place saves wherever the game was started.
const char* absolute_env(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, and the caller moves on to its next choice.
    if (!value || !*value || !std::filesystem::path(value).is_absolute()) return nullptr;
    return value;
}

}  // namespace

std::filesystem::path user_data_folder(std::string_view app_name) {
    std::string_view name = app_name;
    if (!is_safe_folder_name(name)) {
        Log::warning("Unusable app name for the data folder, using \"crane\": \"" + printable(app_name) + "\"");
        name = fallback_name;
    }
    const std::filesystem::path leaf{std::string(name)};
    if (const char* xdg = absolute_env("XDG_DATA_HOME")) return std::filesystem::path(xdg) / leaf;
    if (const char* home = absolute_env("HOME")) return std::filesystem::path(home) / ".local" / "share" / leaf;
    return std::filesystem::path("data") / leaf;
}

}  // namespace crane
