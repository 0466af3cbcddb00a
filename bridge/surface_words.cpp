// The surfaces of the cranes, vehicles and harbour things the games' textures are named
// after ("TruckYellow" is painted steel, "ContainerRed" corrugated), beside the engine's
// material words.
#include "engine/core/surface_words.h"

#include <array>

namespace crane {

namespace {

constexpr std::array<SurfaceWord, 8> thing_words{{
    {"container", Surface::corrugated}, {"pier", Surface::concrete}, {"barge", Surface::painted},
    {"truck", Surface::painted},        {"tower", Surface::painted}, {"derek", Surface::painted},
    {"hull", Surface::painted},         {"crane", Surface::painted},
}};

}  // namespace

CRANE_SURFACE_WORDS(thing_words)

}  // namespace crane
