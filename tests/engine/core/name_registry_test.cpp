// The engine alone declares only its own names, and those do not switch checking on: it
// has no vocabulary to hold a scene's names against, so it stays quiet about them.
#include <gtest/gtest.h>

#include "engine/core/name_registry.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(NameRegistry, TheEngineAloneChecksNothingButKnowsItsOwnNames) {
    const NameRegistry& names = NameRegistry::instance();
    EXPECT_FALSE(names.checking());
    EXPECT_TRUE(names.declared(NameKind::tag, "MainCamera"));
    EXPECT_TRUE(names.declared(NameKind::tag, "Untagged"));
    EXPECT_FALSE(names.declared(NameKind::axis, "MainCamera")) << "each kind has its own names";

    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [{"name": "P", "tag": "Player", "components": [
        {"type": "HoldButton", "axis": "Jump"}]}]})"));
    EXPECT_EQ(fx.world().axes().get("Fly"), 0.0f);
    EXPECT_TRUE(fx.world().find_path("P")->has_tag("Player"));
    EXPECT_FALSE(fx.log().contains(LogLevel::error, "undeclared"));
}

TEST(NameRegistry, CallSitesAreWrittenFromTheSourceRoot) {
    EXPECT_EQ(call_site_text(__FILE__, 7), "tests/engine/core/name_registry_test.cpp:7");
    EXPECT_EQ(call_site_text("elsewhere/x.cpp", 3), "elsewhere/x.cpp:3");
}

}  // namespace
}  // namespace crane
