// The games' things have surfaces of their own, and material words still come first.
#include <gtest/gtest.h>

#include "engine/core/surface_words.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(GameSurfaceWords, TheGamesThingsAndMaterialsTogether) {
    struct Case {
        const char* name;
        std::optional<Surface> surface;
    } cases[] = {
        {"TruckYellow", Surface::painted},    {"TowerYellow", Surface::painted},
        {"DerekCraneRed", Surface::painted},  {"ContainerBlue", Surface::corrugated},
        {"PierConcrete", Surface::concrete},  {"BargeHull", Surface::painted},
        {"SeaStone", Surface::concrete},      {"ContainerSteel", Surface::painted},  // material first
        {"Orange", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(surface_of(c.name), c.surface) << c.name;
}

}  // namespace
}  // namespace crane
