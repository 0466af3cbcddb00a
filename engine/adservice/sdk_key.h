#pragma once
// The advertising SDK key: a secret of the publisher's account. It is held here and
// handed to the service, and never printed: nothing in this type turns it into log
// text, and messages about it name only its length and where it came from.
#include <cstddef>
#include <string>
#include <string_view>

namespace crane {

class SdkKey {
public:
    static constexpr std::size_t length = 86;

    SdkKey() = default;
    explicit SdkKey(std::string text) : text_(std::move(text)) {}
    SdkKey(const SdkKey&) = default;
    SdkKey& operator=(const SdkKey&) = default;
    SdkKey(SdkKey&& other) noexcept;
    SdkKey& operator=(SdkKey&& other) noexcept;
    // Overwrites the text so a freed block does not keep the key around.
    ~SdkKey();

    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }
    // 86 characters of the URL-safe base64 alphabet: A-Z, a-z, 0-9, '-' and '_'.
    bool well_formed() const { return is_well_formed(text_); }
    static bool is_well_formed(std::string_view text);

    // The key itself, only for handing to the service.
    std::string_view reveal() const { return text_; }

    void clear();

private:
    std::string text_;
};

}  // namespace crane
