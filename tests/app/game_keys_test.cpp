// Each shipped game gets the key table its controls answer to: the yard games' keys move
// their own knob and sliders and write no virtual axis; the bridge games' write the axes.
#include <gtest/gtest.h>

#include "app/game_keys.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(GameKeys, EachShippedGameGetsTheTableItsControlsAnswerTo) {
    struct Case {
        const char* game;
        bool yard;
    } cases[] = {{"bridge", false}, {"bridge-classic", false}, {"yard", true}, {"yard-classic", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        const auto loaded = load_game_profile(c.game, test::source_dir() / "assets");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        const KeyBindings keys = key_bindings_for(loaded.profile);
        EXPECT_EQ(keys.axes.empty(), c.yard) << "the yard's joystick stays off the axes";
        EXPECT_EQ(keys.controls.empty(), !c.yard);
        bool pauses_alone = false;
        for (const auto& k : keys.buttons) pauses_alone = pauses_alone || k.pauses;
        EXPECT_EQ(pauses_alone, !c.yard) << "a yard key pauses only through a button on the screen";
    }
}

TEST(GameKeys, AnUnknownTableIsNamedAndTheCraneKeysServe) {
    test::FixtureWorld fx;
    GameProfile p;
    p.file = "games/odd.json";
    p.document = std::make_shared<nlohmann::json>(nlohmann::json{{"keys", "piano"}});
    const KeyBindings keys = key_bindings_for(p);
    EXPECT_FALSE(keys.axes.empty());
    EXPECT_TRUE(fx.log().contains(LogLevel::warning, "games/odd.json: keys: no key table \"piano\""));
}

}  // namespace
}  // namespace crane
