#pragma once
// Surface detail made at start-up instead of image files: a grey pattern per kind of
// surface (concrete, painted steel, sand, snow, grass, asphalt, corrugated metal, water,
// wood; which one a texture name asks for is engine/core/surface_words.h) that the
// name's own colour tints, so "SteelYellow" and "MetalYellow" share the painted-steel
// texture and still batch together. Each pattern averages close to 0.9
// so the tinted colour reads as the plain one did.
#include <cstdint>
#include <vector>

#include "engine/core/surface_words.h"

namespace crane::render {

// size x size RGBA texels that repeat seamlessly.
std::vector<uint8_t> make_surface(Surface s, int size);

}  // namespace crane::render
