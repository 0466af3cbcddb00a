// FitCollider: each detail takes its last child's box, once per time isStart is set.
#include <gtest/gtest.h>

#include "engine/physics/collision_box.h"
#include "tests/harness/fixture_world.h"
#include "yard/fit_collider.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// Beam: its box is to become the last child's, with the child's z offset added to the
// centre; only the last child counts. Post: the same with another child.
std::string fit_scene(bool start) {
    // Beam's own size and centre are unlike those of both children, so a value left over from
    // before the fit would show. First has a box too, of size 7, which would give away a fit to
    // the wrong child.
    return std::string(R"({"objects": [
  {"name": "Beam", "components": [{"type": "CollisionBox", "size": [1, 1, 1], "center": [9, 9, 9]}], "children": [
    {"name": "First", "position": [0, 0, 50], "components": [{"type": "CollisionBox", "size": [7, 7, 7]}]},
    {"name": "Shape", "position": [3, 4, 2], "components": [{"type": "CollisionBox", "size": [2, 3, 4], "center": [0.5, 1, 0.25]}]}
  ]},
  {"name": "Post", "components": [{"type": "CollisionBox"}], "children": [
    {"name": "Shape", "position": [0, 0, -1], "components": [{"type": "CollisionBox", "size": [0.5, 6, 0.5]}]}
  ]},
  {"name": "Fitter", "components": [{"type": "FitCollider", "details": ["Beam", "Post"], "isStart": )") +
           (start ? "true" : "false") + "}]}\n]}";
}

// Compares each axis by itself, so a failure names the one that is off.
void expect_vec(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(FitCollider, MovesTheLastChildsBoxOntoEachDetailOnce) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(fit_scene(true)));
    fx.frames(1);
    const auto* beam = fx.object("Beam").get_component<CollisionBox>();
    expect_vec(beam->size(), {2, 3, 4});
    // Only z takes the child's offset: 0.25 + 2 = 2.25. The child also sits at x = 3 and y = 4,
    // but these are not added, so x stays 0.5 and y stays 1.
    expect_vec(beam->center(), {0.5f, 1, 2.25f});
    // The box is moved and not copied: the last child loses its own, while First, which was not
    // used, keeps its box.
    EXPECT_EQ(fx.object("Beam/Shape").get_component<CollisionBox>(), nullptr);
    expect_vec(fx.object("Beam/First").get_component<CollisionBox>()->size(), {7, 7, 7});
    const auto* post = fx.object("Post").get_component<CollisionBox>();
    expect_vec(post->size(), {0.5f, 6, 0.5f});
    // The child's box is centred on its own origin, so the offset of -1 in z is all that remains.
    expect_vec(post->center(), {0, 0, -1});
    EXPECT_EQ(fx.object("Post/Shape").get_component<CollisionBox>(), nullptr);
    // The flag is cleared by the fit itself, and this is what keeps the next frames from fitting
    // again.
    EXPECT_FALSE(fx.object("Fitter").get_component<FitCollider>()->isStart);

    // Once: a later frame leaves the fitted boxes alone and complains about nothing.
    fx.frames(3);
    // By now Shape has no box to give. Another run would find nothing to fit Beam with, so the
    // absence of a warning is a second sign that none took place.
    expect_vec(beam->size(), {2, 3, 4});
    EXPECT_FALSE(fx.log().contains(LogLevel::warning, "FitCollider"));
}

TEST(FitCollider, DoesNothingUntilIsStartIsSet) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(fit_scene(false)));
    fx.frames(3);
    const auto* beam = fx.object("Beam").get_component<CollisionBox>();
    expect_vec(beam->size(), {1, 1, 1});
    expect_vec(beam->center(), {9, 9, 9});
    ASSERT_NE(fx.object("Beam/Shape").get_component<CollisionBox>(), nullptr);

    // The flag is looked at while the world runs and not just when it starts: three frames have
    // gone by, and setting it now still brings the fit in the next one.
    fx.object("Fitter").get_component<FitCollider>()->isStart = true;
    fx.frames(1);
    expect_vec(beam->size(), {2, 3, 4});
    EXPECT_EQ(fx.object("Beam/Shape").get_component<CollisionBox>(), nullptr);
}

TEST(FitCollider, SkipsDetailsWithoutBoxesOrChildrenAndFitsTheRest) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Bare"},
      {"name": "NoOwnBox", "children": [{"name": "Shape", "components": [{"type": "CollisionBox", "size": [2, 2, 2]}]}]},
      {"name": "NoChildBox", "components": [{"type": "CollisionBox"}], "children": [{"name": "Shape"}]},
      {"name": "Good", "components": [{"type": "CollisionBox"}], "children": [
        {"name": "Shape", "components": [{"type": "CollisionBox", "size": [5, 1, 1]}]}]},
      {"name": "Fitter", "components": [{"type": "FitCollider",
        "details": ["Bare", "NoOwnBox", null, "NoChildBox", "Good"], "isStart": true}]}
    ]})"));
    fx.frames(1);
    // Four of the five entries cannot be fitted, yet there are three messages, so one entry is
    // passed over in silence. Good comes last in the list, which shows that a bad entry does not
    // end the run.
    EXPECT_EQ(fx.log().count("FitCollider: "), 3u);
    EXPECT_TRUE(fx.log().contains(LogLevel::warning, "\"NoOwnBox\""));
    // The child's box stays where there is nowhere to put it.
    EXPECT_NE(fx.object("NoOwnBox/Shape").get_component<CollisionBox>(), nullptr);
    // Good's box has taken the child's size of 5 by 1 by 1 in spite of the entries skipped before
    // it.
    expect_vec(fx.object("Good").get_component<CollisionBox>()->size(), {5, 1, 1});
    // Cleared even though some details were skipped, so these are not tried again, or reported
    // again, in each frame.
    EXPECT_FALSE(fx.object("Fitter").get_component<FitCollider>()->isStart);
}

}  // namespace
}  // namespace crane
