#pragma once
// Surface detail made at start-up instead of image files: a grey pattern per kind of
// surface (concrete, painted steel, sand, snow, grass, asphalt, corrugated metal, water,
// wood) that the name's own colour tints, so "TruckYellow" and "TowerYellow" share the
// painted-steel texture and still batch together. Each pattern averages close to 0.9
// so the tinted colour reads as the plain one did.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace crane::render {

enum class Surface { concrete, painted, sand, snow, grass, asphalt, corrugated, water, wood };

// The kind of surface a texture name means, by the words in it; none for names that
// say nothing of their surface (such as a plain colour).
std::optional<Surface> surface_of(std::string_view name);
// size x size RGBA texels that repeat seamlessly.
std::vector<uint8_t> make_surface(Surface s, int size);

}  // namespace crane::render
