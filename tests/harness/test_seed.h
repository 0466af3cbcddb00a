#pragma once
// The seed of a test's random choices: FALLBACK, or the number in the environment
// variable NAME, so that a run seen failing once can be run again as it went. It is
// printed, and the trace it returns names it (and how to repeat it) in every failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace crane::test {

struct TestSeed {
    std::uint32_t value;
    std::string trace;  // for SCOPED_TRACE
};

TestSeed test_seed(const char* name, std::uint32_t fallback);

}  // namespace crane::test
