#pragma once
// Seedable uniform random numbers that repeat exactly on every platform for a given
// seed (standard-library distributions differ between vendors, so none are used).
#include <cstdint>

namespace crane {

// One independent stream. Not thread-safe; give each thread its own.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed_value = 0) { seed(seed_value); }

    void seed(std::uint64_t seed_value);
    std::uint64_t next_u64();
    // Uniform in [min, max], both ends reachable; the arguments may come in either order.
    float range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    int range(int min, int max);
    // Uniform in [0, 1], both ends reachable.
    float value();

private:
    std::uint32_t next_u32() { return static_cast<std::uint32_t>(next_u64() >> 32); }
    std::uint32_t below(std::uint32_t bound);

    std::uint64_t s_[4];
};

// The process-wide stream, safe to use from any thread. Seeded unpredictably at
// first use; call seed() for a repeatable sequence.
class Random {
public:
    static void seed(std::uint64_t seed_value);
    static float range(float min, float max);
    static int range(int min, int max);
    static float value();
};

}  // namespace crane
