// Words the shipped yard scenes show, where earlier wording read oddly: the menu's
// question matches its answers, and a level's task says what to do.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_profile.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/test_paths.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// Each row gets its own world, loads its scene by index and compares one object's text letter for
// letter. A failed ASSERT returns from the whole test, so the rows after it go unchecked; a wrong
// wording fails only an EXPECT, and the loop goes on.
TEST(ShownWords, TheYardsQuestionsAndTasksReadAsMeant) {
    struct Case {
        const char* game;
        int scene;
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"yard", 0, "UI/CountryPage/Title", "Which yards will you work?"},
        {"yard", 0, "UI/CountryPage/Country0/Label", "All five yards"},
        {"yard", 0, "UI/CountryPage/Country1/Label", "Only the first three"},
        {"yard", 1, "UI/Tutorials/L3V3/Task", "The tower stands tall now: set this one down gently."},
        {"yard-classic", 1, "UI/Tutorials/L3V3/Task", "The tower stands tall now: set this one down gently."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + ": " + c.path);
        const auto loaded = load_game_profile(c.game, test::source_dir() / "assets");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        // Declared inside the loop, so a row starts without the scene or profile of the row before
        // it. The reference w is good only as long as fx lives.
        test::FixtureWorld fx;
        World& w = fx.world();
        // Set before the load, since c.scene is only an index and needs a game to count in.
        w.set_profile(loaded.profile);
        w.system<PhysicsWorld>();
        const LoadResult scene = w.load_scene_now(c.scene);
        ASSERT_TRUE(scene.ok) << scene.error;
        SceneObject* o = w.find_path(c.path);
        ASSERT_NE(o, nullptr);
        const auto* t = o->get_component<ui::Text>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, c.text);
    }
}

}  // namespace
}  // namespace crane
