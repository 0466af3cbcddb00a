/*
 * Collects each advertising setting on its own: the environment is asked first and the profile's
 * JSON only when that yields nothing, so one account can mix both sources. The helpers report a
 * miss by their return value, and a mistyped entry costs only that entry.
 */
#include "engine/adservice/ad_account.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/game_profile.h"
#include "engine/core/log.h"

namespace crane {

namespace {

// The result points into the profile's document and is valid only while that document stays alive
// and unchanged. Null stands for no usable section, which read_text accepts.
const nlohmann::json* ads_section(const GameProfile& profile) {
    if (!profile.document || !profile.document->is_object()) return nullptr;
    auto it = profile.document->find("ads");
    if (it == profile.document->end()) return nullptr;
    if (!it->is_object()) {
        Log::warning("Game profile: \"ads\" is not an object; its advertising settings are ignored");
        return nullptr;
    }
    return &*it;
}

bool read_text(const nlohmann::json* ads, const char* key, std::string& out) {
    if (!ads) return false;
    auto it = ads->find(key);
    // An explicit JSON null counts as absent and gives no warning.
    if (it == ads->end() || it->is_null()) return false;
    if (!it->is_string()) {
        Log::warning(std::string("Game profile: \"ads\".\"") + key + "\" is not a text; ignored");
        return false;
    }
    out = it->get<std::string>();
    // An empty text counts as not found, so an empty "sdk_key" leaves sdk_key_source at none.
    return !out.empty();
}

bool read_env(const char* name, std::string& out) {
    const char* v = std::getenv(name);
    if (!v || !*v) return false;
    out = v;
    return true;
}

}  // namespace

const char* setting_source_name(SettingSource source) {
    switch (source) {
        case SettingSource::none: return "nowhere";
        case SettingSource::scene: return "the scene";
        case SettingSource::profile: return "the game profile";
        case SettingSource::environment: return "the environment";
    }
    return "?";
}

AdAccount AdAccount::read(const GameProfile& profile) {
    AdAccount a;
    const nlohmann::json* ads = ads_section(profile);
    std::string key;
    if (read_env("CRANE_AD_SDK_KEY", key)) {
        a.sdk_key_source = SettingSource::environment;
    } else if (read_text(ads, "sdk_key", key)) {
        a.sdk_key_source = SettingSource::profile;
    }
    a.sdk_key = SdkKey(std::move(key));
    // A failed read_env leaves the field untouched, and its result alone decides whether the
    // profile is read.
    if (!read_env("CRANE_AD_INTERSTITIAL_UNIT", a.interstitial_unit)) read_text(ads, "interstitial_unit", a.interstitial_unit);
    if (!read_env("CRANE_AD_REWARDED_UNIT", a.rewarded_unit)) read_text(ads, "rewarded_unit", a.rewarded_unit);
    if (!read_env("CRANE_AD_BANNER_UNIT", a.banner_unit)) read_text(ads, "banner_unit", a.banner_unit);
    return a;
}

}  // namespace crane
