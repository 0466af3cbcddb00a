// Show(num) of the bridge disabler and the piece shower: the first num entries shown,
// the rest hidden.
#include <gtest/gtest.h>

#include <string>

#include "bridge/bb_bridge_disabler.h"
#include "bridge/piese_shower.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Calls Show(num) on two components that share one scene but own separate groups of objects, and
// checks both groups against the same expected flags. Each count gets a fresh world, so no case
// inherits flags from the one before. A last case leaves a gap in the piece list.
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;

// The middle entry of each group starts hidden and the outer two shown. Show(2) therefore has to
// switch P1 on and P2 off, which code that only shows or only hides would fail.
constexpr const char* show_scene = R"({"objects": [
  {"name": "Scene", "components": [
    {"type": "BB_BridgeDisabler", "BridgeNames": ["a", "b", "c"], "BridgeParts": ["Parts/P0", "Parts/P1", "Parts/P2"]},
    {"type": "PieseShower", "Pieses": ["Pieces/P0", "Pieces/P1", "Pieces/P2"]}]},
  {"name": "Parts", "children": [{"name": "P0"}, {"name": "P1", "active": false}, {"name": "P2"}]},
  {"name": "Pieces", "children": [{"name": "P0"}, {"name": "P1", "active": false}, {"name": "P2"}]}]})";

std::string flags(FixtureWorld& fx, const std::string& group) {
    std::string out;
    for (int i = 0; i < 3; ++i) out += fx.object(group + "/P" + std::to_string(i)).active_self() ? '1' : '0';
    return out;
}

TEST(BridgeShow, BothShowTheFirstEntriesAndHideTheRest) {
    // A count past the end, such as 10 for three entries, shows them all, and a negative one hides
    // them all.
    struct Case {
        int num;
        const char* expected;
    } cases[] = {{0, "000"}, {1, "100"}, {2, "110"}, {3, "111"}, {10, "111"}, {-1, "000"}};
    for (const auto& c : cases) {
        FixtureWorld fx;
        ASSERT_TRUE(fx.load(show_scene));
        fx.frames(1);
        // The disabler can log while starting, for instance that there is no ads manager, which
        // would upset the exact line count below.
        fx.log().clear();
        fx.object("Scene").get_component<BB_BridgeDisabler>()->Show(c.num);
        fx.object("Scene").get_component<PieseShower>()->Show(c.num);
        EXPECT_EQ(flags(fx, "Parts"), c.expected) << c.num;
        EXPECT_EQ(flags(fx, "Pieces"), c.expected) << c.num;
        // The disabler logs every part, shown or not; the shower logs nothing.
        ASSERT_EQ(fx.log().lines().size(), 3u) << c.num;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(fx.log().lines()[static_cast<std::size_t>(i)].text, "Show part " + std::to_string(i));
    }
}

// The null keeps its place in the list, so the error names index 1 and P2 is still entry 2, within
// the first three.
TEST(BridgeShow, AHoleInTheListIsReportedAndTheRestStillShown) {
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Scene", "components": [{"type": "PieseShower", "Pieses": ["P0", null, "P2"]}]},
      {"name": "P0", "active": false}, {"name": "P2", "active": false}]})"));
    fx.frames(1);
    fx.object("Scene").get_component<PieseShower>()->Show(3);
    EXPECT_TRUE(fx.object("P0").active_self());
    EXPECT_TRUE(fx.object("P2").active_self());
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "Pieses[1] is missing"));
}

}  // namespace
}  // namespace crane
