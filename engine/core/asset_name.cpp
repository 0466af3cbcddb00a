/*
 * Tests a name against a fixed ASCII set, so slashes, NULs and UTF-8 bytes all fail.
 */
#include "engine/core/asset_name.h"

namespace crane {

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() > 200) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    // "a.b.png" passes, "a..png" does not.
    return name.find("..") == std::string_view::npos;
}

}  // namespace crane
