#pragma once
// Smooth, repeatable 2-D gradient noise for terrain bumps, sway and flicker.

namespace crane {

// Perlin noise in [0, 1]: 0.5 at whole-number points, the same on every run, and
// repeating every 256 units. Non-finite input gives 0.5.
float perlin_noise(float x, float y);

}  // namespace crane
