/*
 * Checks what callers of perlin_noise rely on: values from 0 to 1, 0.5 at whole coordinates, no
 * jumps between near points, and a pattern that repeats after 256 units. The tests share no state
 * and can run in any order. Fixed samples pin the exact field, so a change to the algorithm fails
 * there even if the general properties still hold.
 */
#include "engine/core/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(PlatformNoise, StaysInUnitRangeAndUsesIt) {
    // Each bound starts at the opposite end of the range, so the first sample replaces both unless
    // it lies at an end itself.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (float y = -300.0f; y < 300.0f; y += 0.73f) {
        for (float x = -300.0f; x < 300.0f; x += 0.37f) {
            const float n = perlin_noise(x, y);
            ASSERT_GE(n, 0.0f) << x << ", " << y;
            ASSERT_LE(n, 1.0f) << x << ", " << y;
            lowest = std::fmin(lowest, n);
            highest = std::fmax(highest, n);
        }
    }
    // Not flat: the field swings well to both sides of the middle.
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.8f);
}

TEST(PlatformNoise, HalfAtLatticePoints) {
    for (int y = -20; y <= 20; ++y)
        for (int x = -20; x <= 20; ++x)
            EXPECT_NEAR(perlin_noise(static_cast<float>(x), static_cast<float>(y)), 0.5f, 1e-6f) << x << ", " << y;
}

TEST(PlatformNoise, SmallStepsGiveSmallChanges) {
    // Walks cross many cell edges, including those at zero and at the 256 wrap.
    constexpr float step = 1e-3f;
    struct Walk {
        float x, y, dx, dy;
    };
    const Walk walks[] = {{-3.0f, 0.3f, step, 0.0f}, {0.7f, -3.0f, 0.0f, step}, {-2.0f, -2.5f, step, step},
                          {253.0f, 1.5f, step, 0.0f}};
    // Each walk covers 6000 * 0.001 = 6 units: the first runs from x = -3 to 3, the last from 253
    // to 259, across 256. Positions are computed from i, not summed, so rounding errors do not
    // build up.
    for (const auto& w : walks) {
        float previous = perlin_noise(w.x, w.y);
        for (int i = 1; i <= 6000; ++i) {
            const float x = w.x + w.dx * static_cast<float>(i);
            const float y = w.y + w.dy * static_cast<float>(i);
            const float n = perlin_noise(x, y);
            ASSERT_LT(std::fabs(n - previous), 0.01f) << x << ", " << y;
            previous = n;
        }
    }
}

TEST(PlatformNoise, SameEveryRun) {
    // Pinned so that terrain and sway look the same in every build and session.
    struct Sample {
        float x, y, expected;
    };
    const Sample samples[] = {
        {0.5f, 0.5f, 0.4375000f},     {1.25f, 3.75f, 0.5268421f},  {-7.3f, 2.1f, 0.4422198f},
        {100.9f, -42.2f, 0.5525936f}, {12.34f, 56.78f, 0.3745580f},
    };
    for (const auto& s : samples) EXPECT_NEAR(perlin_noise(s.x, s.y), s.expected, 1e-6f) << s.x << ", " << s.y;
}

TEST(PlatformNoise, RepeatsEvery256Units) {
    for (float x = 0.1f; x < 10.0f; x += 0.9f) {
        // The tolerance is wider than elsewhere because adding 256 rounds away low bits of x.
        EXPECT_NEAR(perlin_noise(x, 3.3f), perlin_noise(x + 256.0f, 3.3f), 1e-3f);
        EXPECT_NEAR(perlin_noise(x, 3.3f), perlin_noise(x - 512.0f, 3.3f + 256.0f), 1e-3f);
    }
}

TEST(PlatformNoise, ExtremeInputIsSafe) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float odd[][2] = {{nan, 0.0f}, {0.0f, nan}, {inf, 1.0f}, {1.0f, -inf}};
    // NaN or infinity in either coordinate gives exactly the middle value.
    for (const auto& p : odd) EXPECT_EQ(perlin_noise(p[0], p[1]), 0.5f);
    // These are finite but too large for a 32-bit int; 3e9, for one, is past 2147483647. The range
    // checks also fail on NaN.
    const float huge[][2] = {{1e30f, -1e30f}, {3e9f, 0.5f}, {-std::numeric_limits<float>::max(), 7.5f}};
    for (const auto& p : huge) {
        const float n = perlin_noise(p[0], p[1]);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
}

}  // namespace
}  // namespace crane
