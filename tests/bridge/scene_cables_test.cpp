// The cables enabler: one check, 0.12 game seconds after the start, that shows cables of
// won and visible bridge parts and never hides one.
#include <gtest/gtest.h>

#include <string>

#include "bridge/bb_cabels_enabler.h"
#include "engine/prefs/pref_store.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;

// Cable i hangs from part i and needs key Ki.
constexpr const char* scene = R"({"objects": [
  {"name": "Scene", "components": [{"type": "BB_CabelsEnabler",
    "Cabels": ["Cables/C0", "Cables/C1", "Cables/C2", "Cables/C3", "Cables/C4", "Cables/C5"],
    "BridgePartsReqsForCabels": ["K0", "K1", "K2", "K3", "K4", "K5"],
    "BridgePartsGO": ["Parts/P0", "Parts/P1", "Parts/P2", "Parts/P3", "Parts/P4", "Hidden/P5"]}]},
  {"name": "Cables", "children": [
    {"name": "C0", "active": false}, {"name": "C1", "active": false}, {"name": "C2", "active": false},
    {"name": "C3", "active": false}, {"name": "C4"}, {"name": "C5", "active": false}]},
  {"name": "Parts", "children": [
    {"name": "P0"}, {"name": "P1", "active": false}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"}]},
  {"name": "Hidden", "active": false, "children": [{"name": "P5"}]}]})";

std::string cables(FixtureWorld& fx) {
    std::string out;
    for (int i = 0; i < 6; ++i) out += fx.object("Cables/C" + std::to_string(i)).active_self() ? '1' : '0';
    return out;
}

TEST(BridgeCables, OneCheckShowsCablesOfWonVisibleParts) {
    FixtureWorld fx;
    // C0 won and visible; C1 won, part hidden; C2 open; C3 no key; C4 already shown,
    // locked; C5 won, part active itself under a hidden parent.
    PrefStore& prefs = fx.world().prefs();
    prefs.set_int("K0", 3);
    prefs.set_int("K1", 3);
    prefs.set_int("K2", 0);
    prefs.set_int("K4", 4);
    prefs.set_int("K5", 3);
    ASSERT_TRUE(fx.load(scene));
    fx.seconds(0.1);
    EXPECT_EQ(cables(fx), "000010") << "not before 0.12 s";
    fx.seconds(0.05);
    EXPECT_EQ(cables(fx), "100011");

    // Once only: a part shown later gets no cable.
    fx.object("Parts/P1").set_active(true);
    fx.seconds(1.0);
    EXPECT_EQ(cables(fx), "100011");
}

TEST(BridgeCables, TheDelayRunsInGameTime) {
    FixtureWorld fx;
    fx.world().prefs().set_int("K0", 3);
    ASSERT_TRUE(fx.load(scene));
    fx.world().set_time_scale(0.25);
    fx.seconds(0.4);
    EXPECT_FALSE(fx.object("Cables/C0").active_self()) << "0.1 game seconds";
    fx.seconds(0.2);
    EXPECT_TRUE(fx.object("Cables/C0").active_self());
}

}  // namespace
}  // namespace crane
