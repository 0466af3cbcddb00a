// The sky set at run time over the scene lighting's own.
#include <gtest/gtest.h>

#include "engine/ui/name_colour.h"
#include "engine/render/scene_lighting.h"
#include "tests/harness/fixture_world.h"

namespace crane::render {
// Loads a scene, sets sky materials on the world and reads the resulting lighting back through
// SceneLighting::of. A colour word in the material's name decides the sky; a name without one
// leaves the scene's own colour showing.
inline namespace CRANE_UNIT_ID {

constexpr const char* lit_scene = R"({"objects": [
  {"name": "Light", "components": [{"type": "SceneLighting", "sky_colour": [0.1, 0.2, 0.3]}]}]})";

TEST(SceneSky, AMaterialSetAtRunTimeTintsTheSkyUntilTheNextSceneLoads) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(lit_scene));
    EXPECT_EQ(SceneLighting::of(fx.world()).sky_colour, Vec3(0.1f, 0.2f, 0.3f));

    // The word is found inside a longer name: "StormGreySky" has to give the same colour as
    // "grey".
    fx.world().set_sky_material({"StormGreySky"});
    EXPECT_EQ(fx.world().sky_material().name, "StormGreySky");
    EXPECT_EQ(SceneLighting::of(fx.world()).sky_colour, Vec3(*ui::named_colour("grey")));
    EXPECT_EQ(SceneLighting::of(fx.world()).fog_colour, SceneLighting{}.fog_colour) << "only the sky changes";

    fx.world().set_sky_material({"Calm"});  // no colour word in it: the lighting's sky stays
    EXPECT_EQ(SceneLighting::of(fx.world()).sky_colour, Vec3(0.1f, 0.2f, 0.3f));

    // A tinting name is set just before the load, so a material that outlived it would show as a
    // blue sky.
    fx.world().set_sky_material({"BlueSky"});
    ASSERT_TRUE(fx.load(lit_scene, "again"));
    EXPECT_TRUE(fx.world().sky_material().empty());
    EXPECT_EQ(SceneLighting::of(fx.world()).sky_colour, Vec3(0.1f, 0.2f, 0.3f));
}

TEST(SceneSky, WithoutSceneLightingTheSkyStillFollowsTheMaterial) {
    test::FixtureWorld fx;
    // With no SceneLighting component in the scene, the tint has to apply to whatever of() falls
    // back on.
    ASSERT_TRUE(fx.load(R"({"objects": []})"));
    fx.world().set_sky_material({"DarkBlue"});
    EXPECT_EQ(SceneLighting::of(fx.world()).sky_colour, Vec3(*ui::named_colour("DarkBlue")));
}

}  // namespace
}  // namespace crane::render
