#pragma once
// How far from the origin a scene may place or size anything, in world units (metres).
// Scenes past it are refused at load; rays without a length of their own stop at a few
// world widths, so a stray object far away cannot make them cost without end.
namespace crane {

inline constexpr float world_limit = 100'000.0f;

// Long enough to cross the whole world from any point inside it (its diagonal is
// 2 * sqrt(3) * world_limit).
inline constexpr float world_ray_limit = 4.0f * world_limit;

}  // namespace crane
