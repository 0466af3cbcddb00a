#pragma once
// One entry of the cross-promotion list: another game of the publisher.
#include <string>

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

}  // namespace crane
