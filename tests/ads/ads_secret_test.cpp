/*
 * Drives the ads manager through a bench with well-formed and malformed SDK keys, then searches
 * what the run leaves behind for pieces of those keys. The search covers the captured log and the
 * simulated service's request list, and in the full run also the files under a scratch folder.
 * Checks that something was logged and written go with the searches, since finding no trace in
 * empty output would prove nothing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/pref_store.h"
#include "tests/ads/ads_bench.h"
#include "tests/harness/temp_folder.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::AdsBench;
using test::ads_fixture;
using test::ads_profile;
using test::manager_object;

// A whole run with a real key: start-up, loads, shows, a banner, a scene change, quit.
// Neither the key in use nor the one it overrode may show up in the log or in any file
// the run writes (its preferences and data folder are sent to a scratch folder).
TEST(AdsSecrets, TheSdkKeyIsNeverLoggedNorWritten) {
    const test::TempFolder scratch("ads-secret");
    for (bool development : {false, true}) {
        SCOPED_TRACE(development ? "development build" : "release build");
        // A binary that identifies itself as built for development runs only the development pass.
        if (!development && AppIdentity::built_for_development()) continue;
        AdsBench b(ads_profile(), development);
        // The environment and folder settings go in before the manager is loaded, so start-up
        // already sees them.
        b.env.set("CRANE_AD_SDK_KEY", test::kOtherSdkKey);  // over the profile's kTestSdkKey
        b.env.set("XDG_DATA_HOME", (scratch / "data").string());
        b.env.set("HOME", (scratch / "home").string());
        b.fw.world().set_prefs(std::make_unique<PrefStore>(PrefStore::open(scratch / "prefs")));
        b.fw.world().prefs().set_int("Money", 500);

        ASSERT_TRUE(b.load_manager({{"isNeedBanner", true}}));
        b.settle();
        EXPECT_TRUE(b.sim->is_initialised());
        b.manager().ShowInterstitial();
        if (development) b.press("AdsManager/AdCanvas/CloseButton");
        b.fw.frames(10);
        b.manager().ShowRewarded();
        if (development) b.press("AdsManager/AdCanvas/CloseButton");
        b.manager().ShowBanner();
        b.fw.seconds(3);
        ASSERT_TRUE(b.load({ads_fixture("event_system"), manager_object()}));
        b.fw.seconds(4);  // past an autosave
        b.fw.world().quit();

        ASSERT_FALSE(b.fw.log().lines().empty());
        // Both keys are searched for, because the overridden one is still present in the profile.
        // The helpers look for any ten-character piece, so a shortened key counts as a leak too.
        for (const char* key : {test::kTestSdkKey, test::kOtherSdkKey}) {
            test::expect_no_trace_of(key, b.fw.log());
            test::expect_no_trace_in_files(key, scratch.path());
            for (const auto& r : b.sim->requests()) EXPECT_FALSE(test::holds_trace_of(key, r)) << r;
        }
        EXPECT_TRUE(std::filesystem::exists(scratch / "prefs" / PrefStore::file_name));  // the run did write
    }
}

TEST(AdsSecrets, AMalformedKeyIsReportedWithoutItAndTheServiceStaysOff) {
    for (const bool from_environment : {true, false}) {
        for (const auto& bad : test::malformed_keys()) {
            SCOPED_TRACE(std::string(bad.why) + (from_environment ? ", from the environment" : ", from the profile"));
            nlohmann::json profile = nlohmann::json::parse(ads_profile());
            // One source is tested at a time: the profile's key is erased when the environment
            // supplies the bad one. An entry with set false leaves both sources without a key.
            if (from_environment || !bad.set)
                profile["ads"].erase("sdk_key");
            else
                profile["ads"]["sdk_key"] = bad.key;
            AdsBench b(profile.dump());
            if (from_environment && bad.set) b.env.set("CRANE_AD_SDK_KEY", bad.key);
            ASSERT_TRUE(b.load_manager());
            b.fw.seconds(5);
            // Unset and empty keys share one message. Only a key with text in it is called
            // malformed, and only then is its source checked in the log.
            const bool none_given = !bad.set || bad.key.empty();
            EXPECT_TRUE(b.fw.log().contains(LogLevel::error, none_given ? "no SDK key is configured" : "is malformed"));
            if (!none_given) {
                EXPECT_TRUE(b.fw.log().contains(LogLevel::error, from_environment ? "from CRANE_AD_SDK_KEY"
                                                                                  : "from the game profile"));
            }
            test::expect_no_trace_of(bad.key, b.fw.log());
            EXPECT_FALSE(b.sim->is_initialised());
            EXPECT_FALSE(b.sim->has_sdk_key());
            EXPECT_TRUE(b.sim->requests().empty());  // not even a load
            EXPECT_FALSE(OrvekAdsManager::IsAvailableInterstitial());
        }
    }
}

}  // namespace
}  // namespace crane
