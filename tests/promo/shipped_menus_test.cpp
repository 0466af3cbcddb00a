// Every game's menu carries the cross-promotion banner, and the shipped profiles leave
// its list address empty until a publisher sets one: no download, one information line.
#include <gtest/gtest.h>

#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(ShippedMenus, EachGamesMenuHasABannerWaitingForAnAddress) {
    for (const char* game : {"bridge", "bridge-classic", "yard", "yard-classic"}) {
        const auto r = test::run_crane({"--game", game, "--headless", "--seconds", "3", "--log", "info", "--data-dir",
                                        test::TempFolder("promo-menu").str()});
        EXPECT_EQ(r.status, 0) << game << "\n" << r.output;
        EXPECT_NE(r.output.find("CrossPromoBanner: no list address is set; no banner"), std::string::npos)
            << game << "\n" << r.output;
    }
}

}  // namespace
}  // namespace crane
