/*
 * Checks that AdAccount::read takes each setting from the environment first and then from the
 * profile, that values of the wrong type are warned about without being quoted, and that SdkKey
 * accepts one form only and leaves nothing behind when moved. The account tests first set or unset
 * all four variables through an EnvGuard, so the machine's own environment does not decide the
 * outcome. The FixtureWorld supplies the profile to read and the log to search.
 */
#include "engine/adservice/ad_account.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ads/ads_test_support.h"
#include "tests/engine/platform/env_guard.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::EnvGuard;
using test::FixtureWorld;

constexpr const char* kVars[] = {"CRANE_AD_SDK_KEY", "CRANE_AD_INTERSTITIAL_UNIT", "CRANE_AD_REWARDED_UNIT",
                                 "CRANE_AD_BANNER_UNIT"};

TEST(AdAccount, TheEnvironmentWinsOverTheProfileSettingBySetting) {
    struct Case {
        const char* name;
        const char* profile;  // nullptr: no profile document
        std::vector<std::optional<std::string>> env;  // in kVars order
        std::string key, inter, rew, ban;
        SettingSource key_source;
    };
    const std::string pkey = test::kTestSdkKey, ekey = test::kOtherSdkKey;
    // The key is spliced into the JSON text as it is, so it must not hold a character that JSON
    // would need escaped.
    const std::string profile = R"({"ads": {"sdk_key": ")" + pkey +
                                R"(", "interstitial_unit": "p-inter", "rewarded_unit": "p-rew", "banner_unit": "p-ban"}})";
    // In "mixed" the list names three variables, the second unset, so two units come from the
    // profile. key_source is still environment, because it tells only where the key was found.
    const std::vector<Case> cases = {
        {"nothing anywhere", nullptr, {}, "", "", "", "", SettingSource::none},
        {"profile only", profile.c_str(), {}, pkey, "p-inter", "p-rew", "p-ban", SettingSource::profile},
        {"environment only", nullptr, {ekey, "e-inter", "e-rew", "e-ban"}, ekey, "e-inter", "e-rew", "e-ban",
         SettingSource::environment},
        {"mixed", profile.c_str(), {ekey, std::nullopt, "e-rew"}, ekey, "p-inter", "e-rew", "p-ban",
         SettingSource::environment},
        {"empty variables count as unset", profile.c_str(), {"", "", "", ""}, pkey, "p-inter", "p-rew", "p-ban",
         SettingSource::profile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard env;
        // A list shorter than kVars is filled up with nullopt, so {} unsets all four and no
        // element past its end is read.
        for (std::size_t i = 0; i < std::size(kVars); ++i) env.set(kVars[i], i < c.env.size() ? c.env[i] : std::nullopt);
        FixtureWorld fw;
        if (c.profile) fw.set_profile_json(c.profile);
        const AdAccount a = AdAccount::read(fw.world().profile());
        EXPECT_EQ(a.sdk_key.reveal(), c.key);
        EXPECT_EQ(a.sdk_key_source, c.key_source);
        EXPECT_EQ(a.interstitial_unit, c.inter);
        EXPECT_EQ(a.rewarded_unit, c.rew);
        EXPECT_EQ(a.banner_unit, c.ban);
    }
}

TEST(AdAccount, SettingsOfTheWrongTypeAreSkippedWithoutShowingThem) {
    EnvGuard env;
    // A variable set on the machine would otherwise supply a value and hide that the profile's was
    // skipped.
    for (const char* v : kVars) env.set(v, std::nullopt);
    {
        // A list and a number stand where texts belong. The warnings must name the setting but not
        // repeat its value, since a key in the wrong shape is still a key.
        FixtureWorld fw;
        fw.set_profile_json(R"({"ads": {"sdk_key": ["secret-looking-value-0123456789"], "banner_unit": 17}})");
        const AdAccount a = AdAccount::read(fw.world().profile());
        EXPECT_TRUE(a.sdk_key.empty());
        EXPECT_EQ(a.sdk_key_source, SettingSource::none);
        EXPECT_TRUE(fw.log().contains(LogLevel::warning, "\"ads\".\"sdk_key\" is not a text"));
        EXPECT_TRUE(fw.log().contains(LogLevel::warning, "\"ads\".\"banner_unit\" is not a text"));
        EXPECT_FALSE(fw.log().contains("secret-looking"));
        EXPECT_FALSE(fw.log().contains("17"));
    }
    {
        // Here "ads" itself has the wrong type, so the whole group is given up, again without
        // quoting it.
        FixtureWorld fw;
        fw.set_profile_json(R"({"ads": "key=abc"})");
        const AdAccount a = AdAccount::read(fw.world().profile());
        EXPECT_TRUE(a.sdk_key.empty());
        EXPECT_TRUE(fw.log().contains(LogLevel::warning, "\"ads\" is not an object"));
        EXPECT_FALSE(fw.log().contains("abc"));
    }
}

TEST(SdkKey, AcceptsOnly86UrlSafeBase64Characters) {
    EXPECT_TRUE(SdkKey::is_well_formed(test::kTestSdkKey));
    EXPECT_TRUE(SdkKey::is_well_formed(test::kOtherSdkKey));  // holds '-' and '_'
    // A key of nothing but '_' passes: the form is tested, not whether a service knows the key.
    EXPECT_TRUE(SdkKey(std::string(86, '_')).well_formed());
    for (const auto& bad : test::malformed_keys()) {
        SCOPED_TRACE(bad.why);
        EXPECT_FALSE(SdkKey::is_well_formed(bad.key));
    }
    // The standard does not promise that a moved-from std::string is empty, so an empty source is
    // something SdkKey has to see to itself.
    SdkKey k{std::string(test::kTestSdkKey)};
    SdkKey moved = std::move(k);
    EXPECT_TRUE(k.empty());  // NOLINT(bugprone-use-after-move): the source keeps no copy
    EXPECT_EQ(moved.reveal(), test::kTestSdkKey);
    moved.clear();
    EXPECT_TRUE(moved.empty());
}

}  // namespace
}  // namespace crane
