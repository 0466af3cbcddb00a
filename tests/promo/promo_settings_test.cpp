#include "promo/promo_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// A row whose link the opener would refuse is said when the profile is read; the row
// stays, so which row a company matches does not change.
TEST(PromoSettings, APublisherLinkTheOpenerWouldRefuseIsReportedAndItsRowKept) {
    struct Case {
        std::string link;
        const char* reason;  // "" when the opener takes it
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/developer?id=Bad+Co", ""},
        {"market://search?q=pub:BadCo", ""},
        {"ftp://files.example/games", "only https:, http: and market: links are opened"},
        {"-https://store.example", "starts with '-'"},
        {"https://store.example/\x01games", "control character"},
        {"https://store.example/" + std::string(2100, 'g'), "longer than 2048"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.substr(0, 40));
        nlohmann::json profile = {
            {"promo",
             {{"publishers",
               {{{"names", {"Bad Co"}}, {"link", c.link}},
                {{"names", {"Bad Co", "Good Co"}}, {"link", "https://store.example/good"}}}}}}};
        test::FixtureWorld fw;
        fw.set_profile_json(profile.dump());
        fw.log().clear();
        const PromoSettings s = PromoSettings::read(fw.world().profile());
        ASSERT_EQ(s.publishers.size(), 2u);
        EXPECT_EQ(s.publishers[0].link, c.link);
        EXPECT_TRUE(s.publishers[0].matches("Bad Co"));
        const bool refused = *c.reason != '\0';
        EXPECT_EQ(fw.log().contains(LogLevel::warning, "\"promo\".\"publishers\"[0].\"link\" would not be opened"),
                  refused);
        if (refused) {
            EXPECT_TRUE(fw.log().contains(LogLevel::warning, c.reason));
        }
        EXPECT_FALSE(fw.log().contains("publishers\"[1]"));
        // The refused text itself is not repeated into the log.
        EXPECT_FALSE(refused && fw.log().contains(c.link));
    }
}

}  // namespace
}  // namespace crane
