// The menus' drawn backdrop: whole triangles inside the box on any shape of screen, a
// sky brighter at the horizon than overhead, by day and at dusk.
#include <gtest/gtest.h>

#include "menus/menu_backdrop.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(MenuBackdrop, StaysInsideItsBoxOnWideTallAndSquareScreens) {
    for (const Vec2 size : {Vec2(1280, 720), Vec2(720, 1280), Vec2(800, 800), Vec2(2560, 1080), Vec2(100, 50)}) {
        for (int variant : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << size.x << " x " << size.y << " variant " << variant);
            const auto v = menu_backdrop(size, variant);
            ASSERT_FALSE(v.empty());
            EXPECT_EQ(v.size() % 3, 0u);
            EXPECT_LT(v.size(), 3000u) << "cheap to draw every frame";
            Vec2 lo(1e9f), hi(-1e9f);
            for (const auto& p : v) {
                lo = glm::min(lo, p.position);
                hi = glm::max(hi, p.position);
                EXPECT_EQ(p.colour.a, 1.0f);
            }
            EXPECT_GE(lo.x, -0.01f);
            EXPECT_GE(lo.y, -0.01f);
            EXPECT_LE(hi.x, size.x + 0.01f);
            EXPECT_LE(hi.y, size.y + 0.01f);
            EXPECT_NEAR(hi.x - lo.x, size.x, 0.01f) << "it fills the box";
            EXPECT_NEAR(hi.y - lo.y, size.y, 0.01f);
        }
    }
    EXPECT_TRUE(menu_backdrop({0, 720}).empty());
}

TEST(MenuBackdrop, TheSkyIsPaleAtTheHorizonAndDeeperOverhead) {
    for (int variant : {0, 1, 2}) {
        SCOPED_TRACE(variant);
        const auto v = menu_backdrop({1280, 720}, variant);
        // The sky comes first: its lower corners at the horizon, its upper ones at the top.
        ASSERT_GE(v.size(), 6u);
        const Vec4 horizon = v[0].colour, overhead = v[2].colour;
        EXPECT_EQ(v[2].position.y, 720.0f);
        EXPECT_LT(v[0].position.y, 720.0f * 0.5f);
        EXPECT_GT(horizon.r + horizon.g + horizon.b, overhead.r + overhead.g + overhead.b);
        EXPECT_GT(overhead.b, overhead.r) << "a blue sky overhead";
    }
}

}  // namespace
}  // namespace crane
