#pragma once
// The publisher's promotion settings, data rather than code. In the game profile:
//   "promo": {
//     "list_url": "https://example.org/promo/{0}/{1}.txt",
//     "publishers": [
//       { "names": ["Crane Studio", "CraneStudio"], "link": "https://...",
//         "app_page_prefix": "https://..." }
//     ]
//   }
// list_url, when not empty, wins over the banner's address in the scene, and the
// environment variable CRANE_PROMO_URL, when not empty, wins over both. The publisher
// rows are tried in order by the more-games button; only the first row's
// app_page_prefix is used, by the own-page button of a game built under its names.
#include <string>
#include <vector>

namespace crane {

struct GameProfile;

struct PublisherRow {
    std::vector<std::string> names;  // compared exactly with the company name
    std::string link;
    std::string app_page_prefix;  // followed by the package identifier; may be empty

    bool matches(const std::string& company) const;
};

enum class PromoUrlSource { scene, profile, environment };

struct PromoSettings {
    std::string list_url;  // empty when the profile gives none
    std::vector<PublisherRow> publishers;

    // Rows or values of the wrong shape are skipped with a warning.
    static PromoSettings read(const GameProfile& profile);
    // The list address for a banner whose scene gives scene_url.
    std::string list_address(const std::string& scene_url, PromoUrlSource* source = nullptr) const;
};

}  // namespace crane
