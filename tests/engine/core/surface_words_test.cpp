// The surface pattern a texture's name asks for: material words only, the first listed
// winning; the engine alone knows no game's things.
#include <gtest/gtest.h>

#include "engine/core/surface_words.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(SurfaceWords, MaterialWordsInTheName) {
    struct Case {
        const char* name;
        std::optional<Surface> surface;
    } cases[] = {
        {"SeaStone", Surface::concrete},  // stone is listed before sea
        {"DarkRiverWater", Surface::water},
        {"BridgeSteelGrey", Surface::painted},
        {"CORRUGATED_ROOF", Surface::corrugated},
        {"WoodenPlanks", Surface::wood},
        {"IcyRoad", Surface::asphalt},
        {"SnowField", Surface::snow},
        {"Grass", Surface::grass},
        {"Red", std::nullopt},
        {"", std::nullopt},
        {"TruckYellow", std::nullopt},  // a thing of a game, not a material
        {"ContainerRed", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(surface_of(c.name), c.surface) << c.name;
}

}  // namespace
}  // namespace crane
