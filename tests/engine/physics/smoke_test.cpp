/*
 * Loads a crate above a static ground, lets three seconds pass, and checks that it came to rest
 * and that the world counts two colliders and one dynamic body.
 */
#include <gtest/gtest.h>

#include "engine/physics/collision_box.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "tests/harness/fixture_world.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

TEST(PhysicsSmoke, BoxFallsOntoGround) {
    FixtureWorld fw;
    ASSERT_TRUE(fw.load(R"({"objects": [
        {"name": "Ground", "position": [0, 0, 0], "components": [{"type": "CollisionBox", "size": [20, 1, 20]}]},
        {"name": "Crate", "position": [0, 5, 0], "components": [{"type": "PhysicsBody"}, {"type": "CollisionBox"}]}
    ]})"));
    fw.seconds(3);
    const Vec3 p = fw.object("Crate").transform().position();
    // The ground's top at 0.5 plus half the crate's height of 1 gives 1.0.
    EXPECT_NEAR(p.y, 1.0f, 0.02f);
    auto& pw = fw.world().system<PhysicsWorld>();
    EXPECT_EQ(pw.collider_count(), 2u);
    EXPECT_EQ(pw.dynamic_body_count(), 1u);
    // Puts the world's log into the test output, which helps when the checks above fail.
    for (auto& l : fw.log().lines()) std::printf("%s\n", l.text.c_str());
}

}  // namespace
}  // namespace crane::test
