/*
 * Holds the key text and tests its shape, overwriting the characters before the string is emptied
 * on clear, move or destruction.
 */
#include "engine/adservice/sdk_key.h"

#include <algorithm>
#include <utility>

namespace crane {

namespace {
bool url_safe_base64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

void wipe(std::string& s) {
    // Through a volatile pointer so the stores are not dropped as dead.
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}
}  // namespace

// A moved-from string has unspecified contents, so it is emptied explicitly.
SdkKey::SdkKey(SdkKey&& other) noexcept : text_(std::move(other.text_)) { wipe(other.text_); }

SdkKey& SdkKey::operator=(SdkKey&& other) noexcept {
    // Without this test a self-move would wipe the key before moving it.
    if (this != &other) {
        wipe(text_);
        text_ = std::move(other.text_);
        wipe(other.text_);
    }
    return *this;
}

SdkKey::~SdkKey() { wipe(text_); }

bool SdkKey::is_well_formed(std::string_view text) {
    return text.size() == length && std::all_of(text.begin(), text.end(), url_safe_base64);
}

void SdkKey::clear() { wipe(text_); }

}  // namespace crane
