// The bridge disabler: what it takes from the keys and asks of the ads manager when it
// starts, and Disabler() over a scene of two bridges.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/orvek_ads_manager.h"
#include "bridge/bb_bridge_disabler.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Builds scenes of up to two bridges in JSON, stores progress under the LevelStars keys, and
// checks which parts are active after the disabler starts and after Disabler() runs. The chosen
// bridge and level have to be stored before the first frame, because the component reads them when
// it starts. Disabler() then works from those values, the run ends and the stored progress. Parts
// are compared as a string of flags, one character per part in list order.
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;
using nlohmann::json;

// Parts 0..3 build bridge 0 (levels 0..3), parts 4..6 bridge 1 (levels 0..2).
std::string two_bridge_scene(const std::string& initial, const std::vector<int>& run_ends, int location = 0) {
    json parts = json::array();
    json names = json::array();
    json refs = json::array();
    for (std::size_t i = 0; i < initial.size(); ++i) {
        // The length of the initial string sets how many parts there are, and index 4 is where
        // bridge 1 begins. Part 5 is therefore bridge 1, level 1, and at location 0 its key is
        // LevelStars0_1_1. A two-character string makes only the first two parts of bridge 0.
        const int bridge = i < 4 ? 0 : 1;
        const int level = static_cast<int>(i < 4 ? i : i - 4);
        json part = {{"name", "Part" + std::to_string(i)}};
        part["active"] = initial[i] == '1';
        parts.push_back(part);
        names.push_back("LevelStars" + std::to_string(location) + "_" + std::to_string(bridge) + "_" +
                        std::to_string(level));
        refs.push_back("Bridge/Part" + std::to_string(i));
    }
    // BridgeLengths holds cumulative ends, not the length of each bridge: {4, 7} means parts 0 to
    // 3 and then 4 to 6. BridgeNames and BridgeParts are parallel lists, so entry i of one has to
    // belong to entry i of the other.
    json disabler = {{"type", "BB_BridgeDisabler"},
                     {"BridgeNames", names},
                     {"BridgeParts", refs},
                     {"CurrentLocation", location},
                     {"BridgeLengths", run_ends}};
    json bridge = {{"name", "Bridge"}};
    bridge["children"] = parts;
    json scene = json::object();
    scene["objects"] = json::array({json::object({{"name", "Scene"}, {"components", json::array({disabler})}}), bridge});
    return scene.dump();
}

// Reads each part's own flag, so the result can be compared directly with an initial or expected
// string.
std::string active_flags(FixtureWorld& fx, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += fx.object("Bridge/Part" + std::to_string(i)).active_self() ? '1' : '0';
    return out;
}

BB_BridgeDisabler& disabler_of(FixtureWorld& fx) { return *fx.object("Scene").get_component<BB_BridgeDisabler>(); }

// Bridge and level come from the stored keys and fall back to 0 when there are none. The location
// comes from the component: the third case stores ChosenLocation 2, yet the name still begins with
// LevelStars0.
TEST(BridgeDisabler, TakesThePlayedLevelFromTheKeysWhenItStarts) {
    struct Case {
        std::map<std::string, int> stored;
        int location, bridge, level;
        const char* name;
    } cases[] = {
        {{{"ChosenBridge", 2}, {"ChosenLevel", 7}}, 1, 2, 7, "LevelStars1_2_7"},
        {{}, 2, 0, 0, "LevelStars2_0_0"},
        {{{"ChosenLevel", 3}, {"ChosenLocation", 2}}, 0, 0, 3, "LevelStars0_0_3"},
    };
    for (const auto& c : cases) {
        FixtureWorld fx;
        // The keys go in before the load, since the component copies them at its start and the
        // checks read those copies.
        for (const auto& [k, v] : c.stored) fx.world().prefs().set_int(k, v);
        ASSERT_TRUE(fx.load(two_bridge_scene("1111111", {4, 7}, c.location)));
        fx.frames(1);
        const BB_BridgeDisabler& d = disabler_of(fx);
        EXPECT_EQ(d.CurrentBridge, c.bridge) << c.name;
        EXPECT_EQ(d.CurrentLevel, c.level) << c.name;
        EXPECT_EQ(d.CurrentBridgeName, c.name);
        EXPECT_EQ(active_flags(fx, 7), "1111111") << "starting changes no part";
    }
}

TEST(BridgeDisabler, AsksTheAdsManagerForAnInterstitialWhenItStarts) {
    // The manager keeps static state that outlives a world, so it is reset before this test and
    // again once the inner world is gone. The second half needs a process with no manager left
    // over.
    OrvekAdsManager::reset_statics_for_tests();
    {
        FixtureWorld fx;
        json ads = json::parse(R"({"name": "Ads", "components": [{"type": "OrvekAdsManager", "isDebugAds": true}],
          "children": [{"name": "AdCanvas", "children": [
            {"name": "FakeMessageText", "components": [{"type": "Text"}]},
            {"name": "CloseButton", "components": [{"type": "Button"}]}]}]})");
        json scene = json::parse(two_bridge_scene("11", {2}));
        scene["objects"].push_back(ads);
        scene["objects"].push_back(json::parse(R"({"name": "Events", "components": [{"type": "EventDispatcher"}]})"));
        ASSERT_TRUE(fx.load(scene.dump()));
        // The JSON does not mark the canvas inactive, so it is hidden during the load. Checking
        // that here proves that the first frame is what shows it.
        ASSERT_FALSE(fx.object("Ads/AdCanvas").active_self());
        fx.frames(1);
        EXPECT_TRUE(fx.object("Ads/AdCanvas").active_self());
        EXPECT_EQ(fx.object("Ads/AdCanvas/FakeMessageText").get_component<ui::Text>()->text, "Interstitial");
    }
    OrvekAdsManager::reset_statics_for_tests();

    // Without a manager (a mission scene started on its own) the start still completes.
    FixtureWorld fx;
    fx.world().prefs().set_int("ChosenLevel", 1);
    ASSERT_TRUE(fx.load(two_bridge_scene("11", {2})));
    fx.frames(1);
    EXPECT_EQ(disabler_of(fx).CurrentBridgeName, "LevelStars0_0_1");
    EXPECT_TRUE(fx.log().contains("no ads manager"));
}

// Around the played part three rules apply. The played part keeps its state, the later parts of
// the same bridge are hidden whatever their keys say, and each other part follows its key: 3 shows
// it, 4 hides it, and no key leaves it alone.
TEST(BridgeDisabler, HidesTheRestOfThePlayedBridgeAndShowsWonPartsElsewhere) {
    const std::map<std::string, int> progress = {
        {"LevelStars0_0_0", 3}, {"LevelStars0_0_1", 4}, {"LevelStars0_0_2", 3},
        {"LevelStars0_0_3", 3}, {"LevelStars0_1_0", 3}, {"LevelStars0_1_1", 4},
    };
    // In the third row part 5 is played, so part 6 is hidden although its extra key holds 3. In
    // the fourth no part matches bridge 2, so nothing is hidden as the rest of a bridge and the
    // keys decide alone. In the last row no run end lies beyond part 4, and the hiding goes on to
    // the end of the list.
    struct Case {
        const char* what;
        int bridge, level;
        std::vector<int> run_ends;
        std::map<std::string, int> extra;
        std::string initial;
        std::string expected;
        std::vector<int> disabled;
    } cases[] = {
        // Part 1 keeps its state; 2 and 3 are hidden although won; 4 starts the next
        // bridge and is read from its key; 6 has no key and keeps its state.
        {"second level of the first bridge", 0, 1, {4, 7}, {}, "1111110", "1100100", {2, 3}},
        {"last level of the first bridge", 0, 3, {4, 7}, {}, "0001011", "1011101", {}},
        {"middle of the second bridge", 1, 1, {4, 7}, {{"LevelStars0_1_2", 3}}, "0000011", "1011110", {6}},
        {"a level with no part", 2, 0, {4, 7}, {}, "0101011", "1011101", {}},
        {"a bridge past the listed run ends", 1, 0, {4}, {{"LevelStars0_1_2", 3}}, "0000111", "1011100", {5, 6}},
    };
    for (const auto& c : cases) {
        FixtureWorld fx;
        for (const auto& [k, v] : progress) fx.world().prefs().set_int(k, v);
        for (const auto& [k, v] : c.extra) fx.world().prefs().set_int(k, v);
        fx.world().prefs().set_int("ChosenBridge", c.bridge);
        fx.world().prefs().set_int("ChosenLevel", c.level);
        ASSERT_TRUE(fx.load(two_bridge_scene(c.initial, c.run_ends)));
        fx.frames(1);
        // Lines from the start are dropped so that the count below covers Disabler() alone.
        fx.log().clear();
        disabler_of(fx).Disabler();
        EXPECT_EQ(active_flags(fx, 7), c.expected) << c.what;
        // Only parts hidden as the rest of the played bridge are logged this way. In the first row
        // part 5 is also switched off, by its key of 4, but the count stays at 2.
        EXPECT_EQ(fx.log().count("Disabled bridge "), c.disabled.size()) << c.what;
        for (int i : c.disabled) EXPECT_TRUE(fx.log().contains("Disabled bridge " + std::to_string(i))) << c.what;
        // Running it again changes nothing.
        disabler_of(fx).Disabler();
        EXPECT_EQ(active_flags(fx, 7), c.expected) << c.what << ", second call";
    }
}

// The result is the first run end strictly greater than q: 3 gives 4, while 4 already belongs to
// the next bridge and gives 7. From 7 on no end is greater, so 7 still comes back but nothing is
// logged.
TEST(BridgeDisabler, ClosestBridgeEndLogsTheRunEndItFinds) {
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(two_bridge_scene("1111111", {4, 7})));
    fx.frames(1);
    BB_BridgeDisabler& d = disabler_of(fx);
    struct Case {
        int q;
        int end;
        bool logged;
    } cases[] = {{0, 4, true}, {3, 4, true}, {4, 7, true}, {6, 7, true}, {7, 7, false}, {40, 7, false}};
    for (const auto& c : cases) {
        fx.log().clear();
        EXPECT_EQ(d.ClosestBridgeEnd(c.q), c.end) << c.q;
        ASSERT_EQ(fx.log().lines().size(), c.logged ? 1u : 0u) << c.q;
        if (c.logged) {
            EXPECT_EQ(fx.log().lines()[0].text, std::to_string(c.end)) << c.q;
        }
    }
}

}  // namespace
}  // namespace crane
