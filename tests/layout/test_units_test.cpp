// Test programs build several files to a unit, so a helper in a plain unnamed namespace
// could meet another file's helper of the same name there. Each test file keeps its
// helpers in `inline namespace CRANE_UNIT_ID`, which is unique per file in a unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/harness/test_paths.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(TestUnits, TestFilesKeepTheirHelpersInANamespaceOfTheirOwn) {
    const auto tests = test::source_dir() / "tests";
    std::string offenders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tests)) {
        const auto& p = entry.path();
        if (p.extension() != ".cpp") continue;
        const auto rel = std::filesystem::relative(p, tests).generic_string();
        // The harness is a library of its own; the probe is a project of its own.
        if (rel.rfind("harness/", 0) == 0 || rel.rfind("layout/back_edge/", 0) == 0) continue;
        std::ifstream in(p);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            if (line == "namespace {") offenders += "tests/" + rel + ":" + std::to_string(n) + "\n";
        }
    }
    EXPECT_EQ(offenders, "") << "write `inline namespace CRANE_UNIT_ID {` instead";
}

}  // namespace CRANE_UNIT_ID
}  // namespace crane
