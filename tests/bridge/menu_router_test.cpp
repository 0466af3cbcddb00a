// "BridgeConstructionLevel" sends the player on to the chosen location's mission scene,
// and the menu's level buttons lead there.
#include <gtest/gtest.h>

#include <optional>

#include "engine/prefs/pref_store.h"
#include "tests/bridge/menu_fixture.h"
#include "tests/harness/test_paths.h"

namespace crane {
// Checks the way from the menu to a mission through the router scene, using a scene list whose
// positions are the build indices. One test loads the router directly with different stored
// locations and looks at the scene it ends in and at the log. The other presses the menu's
// buttons, checks the stored choice, and then follows the two scene changes frame by frame.
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;

// Build indices as the bridge game has them: the menu, the three mission scenes, then
// the router scene the menu loads by name.
void use_bridge_scene_list(FixtureWorld& fx) {
    const auto dir = test::source_dir() / "tests" / "fixtures" / "bridge";
    GameProfile p = fx.world().profile();
    // The order is what the tests rely on: location n has its mission at index n + 1, so the
    // winter location 1 must land on index 2, and the router comes last at 4.
    p.scenes = {{"BridgeMenu", dir / "menu_start.json"},
                {"BaseLevel", dir / "menu_location0.json"},
                {"WinterLevel", dir / "menu_location1.json"},
                {"IslandLevel", dir / "menu_location2.json"},
                {"BridgeConstructionLevel", dir / "menu_router.json"}};
    fx.world().set_profile(std::move(p));
}

TEST(BridgeLevelRouter, LoadsTheMissionSceneOfTheChosenLocation) {
    struct Case {
        // Empty leaves the key out of the store, which must lead to the base mission without a
        // warning; 3 and -1 lead there with one.
        std::optional<int> chosen;
        int scene;
        const char* marker;
        bool warns;
    } cases[] = {
        {0, 1, "BaseMission", false},
        {1, 2, "WinterMission", false},
        {2, 3, "IslandMission", false},
        {std::nullopt, 1, "BaseMission", false},
        {3, 1, "BaseMission", true},
        {-1, 1, "BaseMission", true},
    };
    for (const auto& c : cases) {
        const std::string what = c.chosen ? std::to_string(*c.chosen) : "missing";
        FixtureWorld fx;
        use_bridge_scene_list(fx);
        if (c.chosen) fx.world().prefs().set_int("ChosenLocation", *c.chosen);
        ASSERT_TRUE(fx.world().load_scene_now("BridgeConstructionLevel").ok);
        // The router asks for the mission scene during this frame, so the index is read after it.
        fx.frames(1);
        EXPECT_EQ(fx.world().scene_index(), c.scene) << what;
        EXPECT_NE(fx.world().find_path(c.marker), nullptr) << what;
        // Comparing with warns checks both directions: the warning must appear for 3 and -1 and be
        // absent for 0 to 2.
        EXPECT_EQ(fx.log().contains(LogLevel::warning, "unknown location " + what), c.warns) << what;
        EXPECT_FALSE(fx.log().contains(LogLevel::error, "")) << what;
    }
}

TEST(BridgeLevelRouter, AMenuLevelButtonReachesTheWinterMission) {
    FixtureWorld fx;
    use_bridge_scene_list(fx);
    ASSERT_TRUE(fx.load(test::menu_scene()));
    fx.frames(1);
    ASSERT_TRUE(test::press(fx, "UI/Locations/Location1"));
    ASSERT_TRUE(test::press(fx, "UI/Bridges/Bridge0"));
    ASSERT_TRUE(test::press(fx, "UI/Levels/Level0"));
    EXPECT_TRUE(fx.object("UI/Loading").active_self());
    const PrefStore& prefs = fx.world().prefs();
    // The default -1 differs from the expected values, so a key that was not written cannot pass
    // as a stored 0.
    EXPECT_EQ(prefs.get_int("ChosenLocation", -1), 1);
    EXPECT_EQ(prefs.get_int("ChosenBridge", -1), 0);
    EXPECT_EQ(prefs.get_int("ChosenLevel", -1), 0);

    // The first frame brings the router scene in, the second one the mission it chose.
    fx.frames(1);
    EXPECT_EQ(fx.world().scene_name(), "BridgeConstructionLevel");
    fx.frames(1);
    EXPECT_EQ(fx.world().scene_index(), 2);
    EXPECT_NE(fx.world().find_path("WinterMission"), nullptr);
}

}  // namespace
}  // namespace crane
