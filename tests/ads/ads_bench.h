#pragma once
// A fixture world for the ads manager: scenes built from tests/fixtures/ads, the
// simulated service from the profile, the manager's three events written down in order,
// and the process-wide state (Instance, subscribers, development flag, CRANE_AD_*
// variables) put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/orvek_ads_manager.h"
#include "engine/adservice/ad_service_host.h"
#include "engine/adservice/simulated_ad_service.h"
#include "engine/core/signal.h"
#include "engine/platform/app_identity.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/ads/ads_test_support.h"
#include "tests/engine/platform/env_guard.h"
#include "tests/harness/fixture_world.h"

namespace crane::test {

inline nlohmann::json ads_fixture(const std::string& name) {
    std::ifstream in(source_dir() / "tests" / "fixtures" / "ads" / (name + ".json"));
    // A failed check does not end the function, so a missing file is first reported by name and
    // the parse below then throws.
    EXPECT_TRUE(in.good()) << "no fixture " << name;
    return nlohmann::json::parse(in);
}

// The manager object with some fields of its OrvekAdsManager changed.
inline nlohmann::json manager_object(const nlohmann::json& fields = nlohmann::json::object(),
                                     const std::string& name = "AdsManager") {
    // A given field replaces the fixture's value whole, without merging nested objects. With a
    // name other than "AdsManager" the canvas and message helpers of AdsBench do not find this
    // object, as their paths start with that name.
    nlohmann::json o = ads_fixture("ads_manager");
    o["name"] = name;
    for (auto& c : o["components"])
        if (c["type"] == "OrvekAdsManager")
            for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    return o;
}

inline std::string scene_of(const std::vector<nlohmann::json>& objects) {
    nlohmann::json doc;
    doc["objects"] = objects;
    return doc.dump();
}

inline std::string ads_profile(const nlohmann::json& simulation = nlohmann::json::object()) {
    // Interstitials may show from the first frame on: the cap from the start of play has
    // tests of its own.
    nlohmann::json sim = {{"seed", 5},           {"init_latency_frames", 1},
                          {"load_latency_frames", 2}, {"display_frames", 6},
                          {"interstitial_cap_from_start", false}};
    for (auto it = simulation.begin(); it != simulation.end(); ++it) sim[it.key()] = it.value();
    nlohmann::json p = {{"ads",
                         {{"sdk_key", kTestSdkKey},
                          {"interstitial_unit", "inter-1"},
                          {"rewarded_unit", "rew-1"},
                          {"banner_unit", "ban-1"},
                          {"simulation", sim}}}};
    return p.dump();
}

// Put back when the bench goes, after its world: declared first in AdsBench.
struct AdsStatics {
    // Read when the member is created, before the AdsBench constructor sets its own value, so the
    // destructor restores what was there before the bench.
    bool development_was = AppIdentity::development();
    AdsStatics() { OrvekAdsManager::reset_statics_for_tests(); }
    ~AdsStatics() {
        OrvekAdsManager::reset_statics_for_tests();
        AppIdentity::set_development(development_was);
    }
};

struct AdsBench {
    // Destruction runs upwards from recording: the connections go before the events vector their
    // handlers write to, then the world, then the variables, and the statics last.
    AdsStatics statics;
    EnvGuard env;
    FixtureWorld fw;
    SimulatedAdService* sim = nullptr;
    std::vector<std::string> events;
    std::vector<ScopedConnection> recording;

    explicit AdsBench(const std::string& profile = ads_profile(), bool development = false) {
        // The environment wins over the profile, so variables left set would replace the test key
        // and units.
        for (const char* v : {"CRANE_AD_SDK_KEY", "CRANE_AD_INTERSTITIAL_UNIT", "CRANE_AD_REWARDED_UNIT",
                              "CRANE_AD_BANNER_UNIT"})
            env.set(v, std::nullopt);
        AppIdentity::set_development(development);
        // Set before the ad service host is asked for, because the simulated service takes its
        // settings from the profile.
        fw.set_profile_json(profile);
        sim = fw.world().system<AdServiceHost>().simulated();
        // Connected after statics has reset the subscribers, which would otherwise drop these
        // handlers. All three write to one vector, so a test can compare the order across events.
        recording.push_back(OrvekAdsManager::IncentivizedComplited.add_scoped([this] { events.push_back("IncentivizedComplited"); }));
        recording.push_back(OrvekAdsManager::IncentivizedIncomplited.add_scoped([this] { events.push_back("IncentivizedIncomplited"); }));
        recording.push_back(OrvekAdsManager::InterstitialCompleted.add_scoped([this] { events.push_back("InterstitialCompleted"); }));
    }

    bool load(const std::vector<nlohmann::json>& objects) { return fw.load(scene_of(objects)); }
    // The usual scene: an event dispatcher and the manager.
    bool load_manager(const nlohmann::json& fields = nlohmann::json::object()) {
        // Fields go to the manager component only; the event system comes from its fixture
        // unchanged.
        return load({ads_fixture("event_system"), manager_object(fields)});
    }
    // Start, initialisation and the first loads (latencies of ads_profile).
    void settle() { fw.frames(4); }

    OrvekAdsManager& manager() {
        OrvekAdsManager* m = OrvekAdsManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Looked up by path on each call, so it also fits a scene loaded later.
    SceneObject* canvas() { return fw.world().find_path("AdsManager/AdCanvas"); }
    bool canvas_shown() {
        // A missing canvas counts as not shown.
        SceneObject* c = canvas();
        return c && c->active_self();
    }
    std::string message() {
        SceneObject* t = fw.world().find_path("AdsManager/AdCanvas/FakeMessageText");
        return t && t->get_component<ui::Text>() ? t->get_component<ui::Text>()->text : "<none>";
    }
    ui::UiResult press(const std::string& path) { return fw.world().system<ui::UiSystem>().press_button(path); }
    // Counts by the start of the request text, so a longer prefix narrows the count.
    std::size_t requests(std::string_view prefix) const { return sim->count_requests(prefix); }
};

}  // namespace crane::test
