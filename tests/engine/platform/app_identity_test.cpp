/*
 * Checks that AppIdentity hands back the package and company it was last given, and that its
 * development answer combines a run-time switch with a build flag. These values live in static
 * functions shared by the whole process, so the fixture saves both names before each test and puts
 * them back afterwards.
 */
#include "engine/platform/app_identity.h"

#include <gtest/gtest.h>

namespace crane {
inline namespace CRANE_UNIT_ID {

class PlatformAppIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        package_ = AppIdentity::package();
        company_ = AppIdentity::company();
    }
    void TearDown() override {
        AppIdentity::set(package_, company_);
        // The switch is not saved like the names but forced off, so a test that turned it on
        // leaves nothing behind.
        AppIdentity::set_development(false);
    }

private:
    std::string package_;
    std::string company_;
};

TEST_F(PlatformAppIdentity, LatestSetWins) {
    AppIdentity::set("com.studio.crane", "Crane Studio");
    EXPECT_EQ(AppIdentity::package(), "com.studio.crane");
    EXPECT_EQ(AppIdentity::company(), "Crane Studio");

    // Values are copied in: the caller's buffer may go away straight after set().
    {
        std::string package = "com.studio.tower";
        std::string company = "Tower Works";
        AppIdentity::set(package, company);
        package.assign(package.size(), 'x');
        company.clear();
    }
    EXPECT_EQ(AppIdentity::package(), "com.studio.tower");
    EXPECT_EQ(AppIdentity::company(), "Tower Works");

    // Empty names are stored as given; the earlier ones must not show through.
    AppIdentity::set("", "");
    EXPECT_EQ(AppIdentity::package(), "");
    EXPECT_EQ(AppIdentity::company(), "");
}

TEST_F(PlatformAppIdentity, DevelopmentFollowsRunTimeSwitchOnTopOfBuildFlag) {
    AppIdentity::set_development(true);
    EXPECT_TRUE(AppIdentity::development());
    AppIdentity::set_development(false);
    // Switching off falls back to the build flag and does not override it.
    EXPECT_EQ(AppIdentity::development(), AppIdentity::built_for_development());
#if defined(CRANE_DEVELOPMENT_BUILD) && CRANE_DEVELOPMENT_BUILD
    EXPECT_TRUE(AppIdentity::development());
#else
    EXPECT_FALSE(AppIdentity::development());
#endif
}

}  // namespace
}  // namespace crane
