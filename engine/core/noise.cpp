/*
 * Computes 2-D gradient noise. A point is placed in a unit lattice cell, a fixed shuffle table
 * picks one of eight gradients for each of the four corners, and the corner values are blended
 * along a smooth curve and moved into 0..1. The table is the only data kept and is constant, so
 * equal input gives equal output whatever was asked before.
 */
#include "engine/core/noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace crane {
namespace {

// Our own fixed shuffle of 0..255, built at compile time so it can never vary.
constexpr std::array<std::uint8_t, 512> make_permutation() {
    std::array<std::uint8_t, 512> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
    // Another start value, or any change to the mixing below, gives another shuffle and so
    // different noise everywhere.
    std::uint64_t x = 0x6372616e65ull;
    // Going down from the top, each entry swaps with one at or below it, so each value still
    // occurs exactly once.
    for (int i = 255; i > 0; --i) {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        const auto j = static_cast<int>(z % static_cast<std::uint64_t>(i + 1));
        const std::uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    // Doubled so that perm[a + b] never needs wrapping.
    for (int i = 0; i < 256; ++i) p[256 + i] = p[i];
    return p;
}

constexpr std::array<std::uint8_t, 512> perm = make_permutation();

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float lerp(float a, float b, float t) { return a + t * (b - a); }

float gradient(std::uint8_t hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

// Lattice cell in 0..255 without converting out-of-range floats to int, which is undefined.
int wrap_cell(float whole) {
    // -1 becomes -1 + 256 = 255, so the pattern runs on unbroken across zero.
    const float r = whole - 256.0f * std::floor(whole / 256.0f);
    const int cell = static_cast<int>(r);
    return cell & 255;
}

}  // namespace

float perlin_noise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int xi = wrap_cell(fx);
    const int yi = wrap_cell(fy);
    const float dx = x - fx;
    const float dy = y - fy;

    const std::uint8_t a = perm[perm[xi] + yi];
    const std::uint8_t b = perm[perm[xi + 1] + yi];
    const std::uint8_t c = perm[perm[xi] + yi + 1];
    // The largest index is 255 + 255 + 1 = 511, the last entry of the doubled table.
    const std::uint8_t d = perm[perm[xi + 1] + yi + 1];

    const float u = fade(dx);
    const float v = fade(dy);
    const float bottom = lerp(gradient(a, dx, dy), gradient(b, dx - 1.0f, dy), u);
    const float top = lerp(gradient(c, dx, dy - 1.0f), gradient(d, dx - 1.0f, dy - 1.0f), u);
    const float n = lerp(bottom, top, v);

    // At whole-number points the gradients give 0, so n is 0 and the result 0.5.
    const float out = (n + 1.0f) * 0.5f;
    if (out < 0.0f) return 0.0f;
    if (out > 1.0f) return 1.0f;
    return out;
}

}  // namespace crane
