#include "tests/harness/test_seed.h"

#include <cstdio>
#include <cstdlib>

namespace crane::test {

TestSeed test_seed(const char* name, std::uint32_t fallback) {
    TestSeed seed{fallback, {}};
    if (const char* text = std::getenv(name); text && *text) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(text, &end, 10);
        // A value that is not a plain number fails loudly rather than running some other seed.
        if (*end != '\0' || v > 0xffffffffull) {
            ADD_FAILURE() << name << "=" << text << " is not a seed (a number up to 4294967295)";
        } else {
            seed.value = static_cast<std::uint32_t>(v);
        }
    }
    seed.trace = "seed " + std::to_string(seed.value) + " (run again with " + name + "=" + std::to_string(seed.value) + ")";
    std::printf("%s\n", seed.trace.c_str());
    std::fflush(stdout);
    return seed;
}

}  // namespace crane::test
