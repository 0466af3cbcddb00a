/*
 * Paints the surface patterns on the CPU, one texel at a time. make_surface walks the square and
 * asks texel for each colour, which layers smooth noise, per-texel grain and regular lines or
 * waves around a pale grey. The randomness comes from an integer hash of the coordinates and a
 * seed, so the same surface and size give the same texels each time. The noise wraps at the
 * texture's edge, which is what lets a pattern repeat.
 */
#include "engine/render/procedural_textures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/math.h"

namespace crane::render {

namespace {

// Unsigned arithmetic wraps, so the large products and a negative coordinate are well defined. The
// shifts fold high bits down into the low ones, which are the bits lattice_value and grain keep.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice_value(int x, int y, int period, uint32_t seed) {
    // A remainder takes the sign of its left side, so the period is added and the remainder taken
    // again: with period 4, -1 becomes 3, and 4 becomes 0. That second case joins the last cell to
    // the first.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return static_cast<float>(hash(x, y, seed) & 0xffffu) / 65535.0f;
}

// Smooth value noise that repeats every `period` cells; 0..1.
float value_noise(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Eases the blend so its slope is zero at the cell borders; a straight blend would show the
    // lattice as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = lattice_value(x0, y0, period, seed), b = lattice_value(x0 + 1, y0, period, seed);
    const float c = lattice_value(x0, y0 + 1, period, seed), d = lattice_value(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Octaves of value noise over a texture of `size`, starting at `cells` cells across.
float fractal(int px, int py, int size, int cells, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        // The noise coordinate runs from 0 to `cells` across the texture, matching the period, so
        // each octave tiles. Starting at 4 cells, three octaves use 4, 8 and 16 cells with weights
        // 1, 0.5 and 0.25, and dividing by 1.75 keeps the result in 0..1. At least one octave is
        // needed, or the division is 0 / 0.
        const float k = static_cast<float>(cells) / static_cast<float>(size);
        sum += amp * value_noise(static_cast<float>(px) * k, static_cast<float>(py) * k, cells, seed + static_cast<uint32_t>(o));
        weight += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    return sum / weight;
}

float grain(int x, int y, uint32_t seed) { return static_cast<float>(hash(x, y, seed) & 0xffu) / 255.0f; }

Vec3 texel(Surface s, int x, int y, int n) {
    const float u = static_cast<float>(x) / static_cast<float>(n);
    switch (s) {
    case Surface::concrete: {
        const float blotch = fractal(x, y, n, 4, 4, 11);
        const float v = 0.80f + 0.16f * blotch + 0.07f * (grain(x, y, 12) - 0.5f);
        // Form-work joints.
        const bool joint = x % (n / 2) == 0 || y % (n / 2) == 0;
        return Vec3(joint ? v * 0.82f : v);
    }
    case Surface::painted: {
        const float wear = fractal(x, y, n, 8, 3, 21);
        float v = 0.90f + 0.06f * wear + 0.03f * (grain(x, y, 22) - 0.5f);
        if (wear > 0.78f) v *= 0.85f;  // chipped paint
        const bool seam = y % (n / 4) == 0;
        return Vec3(seam ? v * 0.8f : v);
    }
    case Surface::sand: {
        // Six whole waves fit across the width, so the ripple meets itself at the edge.
        const float ripple = 0.5f + 0.5f * std::sin((u * 6 + fractal(x, y, n, 4, 2, 31) * 0.8f) * 2 * pi);
        return Vec3(0.84f + 0.08f * ripple + 0.12f * (grain(x, y, 32) - 0.5f));
    }
    case Surface::snow: {
        const float drift = fractal(x, y, n, 4, 3, 41);
        const float sparkle = grain(x, y, 42) > 0.985f ? 0.06f : 0.0f;
        return Vec3(0.90f + 0.08f * drift + sparkle) * Vec3(0.98f, 0.99f, 1.0f);
    }
    case Surface::grass: {
        const float patch = fractal(x, y, n, 4, 3, 51);
        // Three rows share one grain value, which draws the noise out into short upright strokes.
        const float blade = grain(x, y / 3, 52);
        const float v = 0.72f + 0.22f * patch + 0.22f * (blade - 0.5f);
        return Vec3(v * 0.95f, v, v * 0.85f);
    }
    case Surface::asphalt: {
        const float g = grain(x, y, 61);
        const float stone = g > 0.93f ? 0.18f : g < 0.05f ? -0.12f : 0.0f;
        return Vec3(0.86f + 0.06f * fractal(x, y, n, 8, 2, 62) + stone);
    }
    case Surface::corrugated: {
        const float ridge = 0.5f + 0.5f * std::cos(u * 16 * 2 * pi);
        return Vec3(0.72f + 0.26f * ridge + 0.04f * (fractal(x, y, n, 8, 2, 71) - 0.5f));
    }
    case Surface::water: {
        const float w = fractal(x, y, n, 4, 4, 81);
        // The negative half is cut before the power, since an even power would turn troughs into
        // crests. The power thins the rest: 0.5 falls to about 0.004.
        const float crest = std::pow(std::max(0.0f, std::sin((u * 4 + w) * 2 * pi)), 8.0f);
        return Vec3(0.84f + 0.14f * w) + Vec3(0.10f, 0.12f, 0.12f) * crest;
    }
    case Surface::wood: {
        const float ring = 0.5f + 0.5f * std::sin((static_cast<float>(y) / static_cast<float>(n) * 24 +
                                                   fractal(x, y, n, 4, 2, 91) * 3) * 2 * pi);
        const bool gap = x % (n / 4) == 0;
        return Vec3(gap ? 0.55f : 0.82f + 0.14f * ring);
    }
    }
    return Vec3(1);
}

}  // namespace

std::vector<uint8_t> make_surface(Surface s, int size) {
    std::vector<uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Bright patterns can pass 1: snow reaches 0.90 + 0.08 + 0.06 = 1.04, which would
            // become 265 and wrap to 9 in a byte.
            const Vec3 c = glm::clamp(texel(s, x, y, size), 0.0f, 1.0f);
            uint8_t* p = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
            p[3] = 255;
        }
    return out;
}

}  // namespace crane::render
