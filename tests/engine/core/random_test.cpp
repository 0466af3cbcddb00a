/*
 * Checks the seeded generator from three sides: the same seed repeats the same stream, pinned
 * values stay fixed, and draws keep to their range and spread evenly. RandomGenerator carries its
 * own state, while the static Random functions share one stream that has to match a
 * RandomGenerator given the same seed. Draws move the state on, so the order of calls inside a
 * test is part of what it checks. The generators start from fixed seeds, which makes even the
 * statistical tests repeatable.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace crane {
inline namespace CRANE_UNIT_ID {

// Pearson's statistic for counts that should all be equal.
double chi_square(const std::vector<int>& counts) {
    // The expected count is the mean of the counts themselves, so callers need not pass the number
    // of draws. Counts {8, 12} expect 10 each and give 4/10 + 4/10 = 0.8. At least one draw is
    // needed, as 0/0 would give NaN.
    double total = 0;
    for (int c : counts) total += c;
    const double expected = total / static_cast<double>(counts.size());
    double sum = 0;
    for (int c : counts) sum += (c - expected) * (c - expected) / expected;
    return sum;
}

TEST(PlatformRandom, SameSeedSameSequence) {
    RandomGenerator a(42);
    RandomGenerator b(42);
    RandomGenerator other(43);
    int differences = 0;
    for (int i = 0; i < 1000; ++i) {
        // Kept in a variable because it is compared twice; calling a.next_u64() again would put a
        // one step ahead of b.
        const std::uint64_t bits = a.next_u64();
        ASSERT_EQ(bits, b.next_u64());
        ASSERT_EQ(a.range(-100, 100), b.range(-100, 100));
        ASSERT_EQ(a.range(-1.5f, 2.5f), b.range(-1.5f, 2.5f));
        ASSERT_EQ(a.value(), b.value());
        if (bits != other.next_u64()) ++differences;
    }
    // At least 991 of 1000 outputs must differ, which leaves room for a chance match but not for
    // seeds that share a stream.
    EXPECT_GT(differences, 990);

    // Re-seeding restarts the stream.
    RandomGenerator c(7);
    const std::uint64_t first = c.next_u64();
    c.next_u64();
    c.seed(7);
    EXPECT_EQ(c.next_u64(), first);
}

TEST(PlatformRandom, SharedStreamIsRepeatableAfterSeed) {
    Random::seed(2024);
    std::vector<float> run;
    for (int i = 0; i < 50; ++i) {
        run.push_back(Random::value());
        run.push_back(Random::range(-3.0f, 3.0f));
        // Integers below 1000 are exact as floats, so all three kinds of draw fit one vector and
        // still compare with plain equality.
        run.push_back(static_cast<float>(Random::range(0, 1000)));
    }
    Random::seed(2024);
    RandomGenerator same(2024);
    // Steps by three because each round above pushed three values; the replay must draw them in
    // the same order.
    for (std::size_t i = 0; i < run.size(); i += 3) {
        EXPECT_EQ(Random::value(), run[i]);
        EXPECT_EQ(Random::range(-3.0f, 3.0f), run[i + 1]);
        EXPECT_EQ(static_cast<float>(Random::range(0, 1000)), run[i + 2]);
        EXPECT_EQ(same.value(), run[i]);
        EXPECT_EQ(same.range(-3.0f, 3.0f), run[i + 1]);
        EXPECT_EQ(static_cast<float>(same.range(0, 1000)), run[i + 2]);
    }
}

// Pinned outputs: saved replays and seeded levels depend on these never changing,
// whatever the compiler, standard library or processor.
TEST(PlatformRandom, PinnedSequence) {
    RandomGenerator g(12345);
    EXPECT_EQ(g.next_u64(), 0xbe6a36374160d49bull);
    EXPECT_EQ(g.next_u64(), 0x214aaa0637a688c6ull);
    EXPECT_EQ(g.next_u64(), 0xf69d16de9954d388ull);
    EXPECT_EQ(g.range(0, 10), 0);
    EXPECT_EQ(g.range(-1000, 1000), 110);
    EXPECT_EQ(g.range(INT_MIN, INT_MAX), -2101621733);
    // A width of one can only give 5. The pinned values after it also fix how much of the stream
    // this call uses up.
    EXPECT_EQ(g.range(5, 6), 5);
    // Nine significant digits identify a float exactly, so equality is meant here, not closeness.
    EXPECT_EQ(g.value(), 0.295804501f);
    EXPECT_EQ(g.range(-10.0f, 10.0f), -2.28068471f);
    EXPECT_EQ(g.range(0.25f, 0.5f), 0.477653265f);
}

TEST(PlatformRandom, IntRangeStaysInHalfOpenInterval) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 10}, {-5, 5}, {-10, -3}, {7, 8}, {0, 2}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 3},
                          {INT_MAX - 3, INT_MAX}, {-1, INT_MAX}};
    RandomGenerator g(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        // Widened before subtracting: INT_MAX - INT_MIN is 4294967295, which overflows int.
        const std::int64_t width = static_cast<std::int64_t>(c.max) - c.min;
        // Narrow ranges must also produce every value. Wider ones leave the vector empty, which
        // switches that check off.
        std::vector<bool> seen(width <= 64 ? static_cast<std::size_t>(width) : 0, false);
        for (int i = 0; i < 20000; ++i) {
            const int v = g.range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            // The offset from min is the index: in [-10, -3) a draw of -4 marks slot 6 of 7.
            if (!seen.empty()) seen[static_cast<std::size_t>(static_cast<std::int64_t>(v) - c.min)] = true;
        }
        for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_TRUE(seen[k]) << "never drew " << c.min + static_cast<int>(k);
    }
}

TEST(PlatformRandom, EmptyIntRangeGivesMin) {
    const std::array<std::array<int, 2>, 4> cases = {{{3, 3}, {5, 2}, {INT_MAX, INT_MIN}, {0, -1}}};
    RandomGenerator g(3);
    for (const auto& c : cases) {
        // The first argument comes back even when it is the larger one: range(5, 2) is 5, not 2.
        EXPECT_EQ(g.range(c[0], c[1]), c[0]);
        EXPECT_EQ(Random::range(c[0], c[1]), c[0]);
    }
}

TEST(PlatformRandom, FloatRangeStaysInClosedInterval) {
    constexpr float big = std::numeric_limits<float>::max();
    struct Case {
        float min, max;
    };
    // Reversed ends are allowed, and equal ends give that one value. For {-big, big} the
    // difference max - min is infinite in float, and between 100 and 100.0001 there are only about
    // a dozen floats, so rounding could easily step past an end.
    const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 2.5f}, {5.0f, 5.0f}, {3.0f, -3.0f}, {1e-30f, 2e-30f},
                          {-big, big},  {100.0f, 100.0001f}};
    RandomGenerator g(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        const float lo = std::fmin(c.min, c.max);
        const float hi = std::fmax(c.min, c.max);
        for (int i = 0; i < 20000; ++i) {
            const float v = g.range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    for (int i = 0; i < 20000; ++i) {
        const float v = g.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(PlatformRandom, BothEndsOfFloatRangeAreReachable) {
    // Each end has a chance of about 1 in 2^24 per draw; this seed reaches both well
    // within the budget.
    RandomGenerator g(9);
    bool zero = false;
    bool one = false;
    // 2^27 draws give each end about eight expected hits; the loop stops as soon as both have been
    // seen.
    for (int i = 0; i < (1 << 27) && !(zero && one); ++i) {
        const float v = g.value();
        zero = zero || v == 0.0f;
        one = one || v == 1.0f;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(one);
}

TEST(PlatformRandom, RoughlyUniform) {
    RandomGenerator g(5);
    constexpr int draws = 200000;
    // Limits sit far above the 0.1% points of the chi-square distribution (27.9 for
    // 9 degrees of freedom, 43.8 for 19), so only real bias fails.
    {
        std::vector<int> counts(10, 0);
        for (int i = 0; i < draws; ++i) ++counts[static_cast<std::size_t>(g.range(0, 10))];
        EXPECT_LT(chi_square(counts), 40.0);
    }
    {
        std::vector<int> counts(20, 0);
        for (int i = 0; i < draws; ++i) {
            const float v = g.range(-1.0f, 1.0f);
            // Maps [-1, 1] onto 20 buckets: 0.25 becomes 12.5 and lands in bucket 12. The closed
            // end 1.0 gives 20, one past the last bucket, hence the clamp to 19.
            ++counts[std::min<std::size_t>(19, static_cast<std::size_t>((v + 1.0f) * 10.0f))];
        }
        EXPECT_LT(chi_square(counts), 60.0);
    }
    {
        // The full int range checks the width arithmetic: 16 buckets by the top bits.
        std::vector<int> counts(16, 0);
        for (int i = 0; i < draws; ++i) {
            // Moves INT_MIN to 0 in 64 bits, so the result fits 32 unsigned bits; the top four of
            // them then pick a bucket from 0 to 15.
            const auto shifted = static_cast<std::uint32_t>(static_cast<std::int64_t>(g.range(INT_MIN, INT_MAX)) - INT_MIN);
            ++counts[shifted >> 28];
        }
        EXPECT_LT(chi_square(counts), 60.0);
    }
    {
        // A width of 3 * 2^30 does not divide 2^32 and is wide enough to expose bias:
        // a plain modulo favours the first third, and scaling without rejection favours
        // every third value.
        std::vector<int> thirds(3, 0);
        std::vector<int> residues(3, 0);
        const int min = INT_MIN;
        const int max = 1 << 30;
        for (int i = 0; i < draws; ++i) {
            const std::int64_t offset = static_cast<std::int64_t>(g.range(min, max)) - min;
            // Each third is 2^30 wide, so the shift yields 0, 1 or 2. The width is also a multiple
            // of 3, so the residues below are equally likely too.
            ++thirds[static_cast<std::size_t>(offset >> 30)];
            ++residues[static_cast<std::size_t>(offset % 3)];
        }
        // With three buckets there are 2 degrees of freedom, where the 0.1% point is 13.8.
        EXPECT_LT(chi_square(thirds), 25.0);
        EXPECT_LT(chi_square(residues), 25.0);
    }
}

}  // namespace
}  // namespace crane
