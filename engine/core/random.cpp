#include "engine/core/random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace crane {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// 2^24 + 1 evenly spaced steps: every one is exact in a float, and 0 and 1 are included.
constexpr std::uint32_t unit_steps = 1u << 24;

}  // namespace

void RandomGenerator::seed(std::uint64_t seed_value) {
    // splitmix64 never yields an all-zero xoshiro state, which would stick at zero.
    for (auto& word : s_) word = splitmix64(seed_value);
}

std::uint64_t RandomGenerator::next_u64() {
    // xoshiro256**
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::uint32_t RandomGenerator::below(std::uint32_t bound) {
    // Multiply-and-reject (Lemire): unbiased, with a division only on rare rejections.
    std::uint64_t m = std::uint64_t{next_u32()} * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = std::uint64_t{next_u32()} * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int RandomGenerator::range(int min, int max) {
    if (max <= min) return min;
    const auto width = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + below(width));
}

float RandomGenerator::value() {
    return static_cast<float>(below(unit_steps + 1)) * (1.0f / static_cast<float>(unit_steps));
}

float RandomGenerator::range(float min, float max) {
    const std::uint32_t k = below(unit_steps + 1);
    // Both products are exact in double, so fused and unfused multiply-add agree and
    // every platform rounds to the same float. The blend form keeps the ends exact,
    // cannot overflow the way min + (max - min) * t can, and with a single rounding
    // never strays outside the two ends.
    const double t = static_cast<double>(k) / unit_steps;
    return static_cast<float>(static_cast<double>(min) * (1.0 - t) + static_cast<double>(max) * t);
}

namespace {

struct SharedStream {
    std::mutex mutex;
    RandomGenerator generator{start_seed()};

    static std::uint64_t start_seed() {
        std::uint64_t seed_value =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        try {
            std::random_device device;
            seed_value ^= (std::uint64_t{device()} << 32) | device();
        } catch (...) {
            // Some platforms have no entropy source; the clock alone still varies per run.
        }
        return seed_value;
    }
};

SharedStream& shared() {
    static SharedStream s;
    return s;
}

}  // namespace

void Random::seed(std::uint64_t seed_value) {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    s.generator.seed(seed_value);
}

float Random::range(float min, float max) {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    return s.generator.range(min, max);
}

int Random::range(int min, int max) {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    return s.generator.range(min, max);
}

float Random::value() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    return s.generator.value();
}

}  // namespace crane
