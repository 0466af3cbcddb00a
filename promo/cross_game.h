#pragma once
// One entry of the cross-promotion list: another game of the publisher.
#include <string>
#include <string_view>

namespace crane {

struct CrossGame {
    std::string img;     // address of its banner picture
    std::string bundle;  // its Android package identifier
    std::string iosId;   // its iOS store identifier; kept, not used

    CrossGame() = default;
    CrossGame(std::string _img, std::string _bundle, std::string _iosId);

    // "market://details?id=" + bundle
    std::string GetUrl() const;
};

// The store's package-name form: parts of letters (either case), digits and '_', joined
// by single dots. Taken as written: nothing around it is trimmed.
bool is_package_name(std::string_view name);

}  // namespace crane
