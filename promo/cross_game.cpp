#include "promo/cross_game.h"

#include <utility>

namespace crane {

CrossGame::CrossGame(std::string _img, std::string _bundle, std::string _iosId)
    : img(std::move(_img)), bundle(std::move(_bundle)), iosId(std::move(_iosId)) {}

std::string CrossGame::GetUrl() const { return "market://details?id=" + bundle; }

bool is_package_name(std::string_view name) {
    bool part_started = false;
    for (const char c : name) {
        if (c == '.') {
            if (!part_started) return false;  // leading dot or two in a row
            part_started = false;
            continue;
        }
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!allowed) return false;
        part_started = true;
    }
    return part_started;  // also refuses an empty name and a trailing dot
}

}  // namespace crane
