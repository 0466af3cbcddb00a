#pragma once
// The publisher account's advertising settings: the SDK key and the three ad unit
// identifiers. They are configuration, never code: the game profile's "ads" object
//   "ads": { "sdk_key": "...", "interstitial_unit": "...", "rewarded_unit": "...",
//            "banner_unit": "..." }
// and, winning over it, the environment variables CRANE_AD_SDK_KEY,
// CRANE_AD_INTERSTITIAL_UNIT, CRANE_AD_REWARDED_UNIT and CRANE_AD_BANNER_UNIT.
// An empty variable counts as unset.
#include <string>

#include "engine/adservice/sdk_key.h"

namespace crane {

struct GameProfile;

enum class SettingSource { none, scene, profile, environment };

// For messages: "CRANE_AD_SDK_KEY", "the game profile's \"ads\".\"sdk_key\""...
const char* setting_source_name(SettingSource source);

struct AdAccount {
    SdkKey sdk_key;
    SettingSource sdk_key_source = SettingSource::none;
    std::string interstitial_unit;
    std::string rewarded_unit;
    std::string banner_unit;

    // Profile first, then the environment over it. Values of the wrong type are
    // skipped with a warning that names the key but never shows the value.
    static AdAccount read(const GameProfile& profile);
};

}  // namespace crane
