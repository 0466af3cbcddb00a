// The older ten-level yard played from the built game: the autopilot chooses each level
// on the older menu's level page and wins it through the on-screen controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

// "level N containers C loads D seconds S wall_ms W won"
struct ClassicLevelLine {
    int level = 0, containers = 0, loads = 0;
    std::string outcome;
};

std::vector<ClassicLevelLine> classic_level_lines(const std::string& output) {
    std::vector<ClassicLevelLine> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("level ", 0) != 0) continue;
        ClassicLevelLine l;
        double seconds = 0;
        long long wall = 0;
        char word[8] = {};
        if (std::sscanf(line.c_str(), "level %d containers %d loads %d seconds %lf wall_ms %lld %7s", &l.level,
                        &l.containers, &l.loads, &seconds, &wall, word) == 6)
            l.outcome = word;
        lines.push_back(l);
    }
    return lines;
}

// Errors and warnings, but for the level start's own "Loaded Level" warning.
using test::complaint_lines;

bool dig_level(int n) { return n == 1 || n == 4 || n == 5; }

TEST(YardClassicAutopilot, WinsEveryLevelThroughTheOlderMenuDiggingWhereTheLevelDigs) {
    const ProcessResult r = run_crane(
        {"--game", "yard-classic", "--headless", "--data-dir", TempFolder("yard-classic-all").str(), "--autopilot", "all"});
    EXPECT_EQ(r.status, 0) << r.output;
    const auto lines = classic_level_lines(r.output);
    ASSERT_EQ(lines.size(), 10u) << r.output;
    for (int i = 0; i < 10; ++i) {
        const ClassicLevelLine& l = lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(l.level, i + 1) << r.output;
        EXPECT_EQ(l.outcome, "won") << r.output;
        // A dig level is won by the truck's load, the others by delivered containers.
        if (dig_level(l.level)) {
            EXPECT_EQ(l.loads, 1) << r.output;
            EXPECT_EQ(l.containers, 0) << r.output;
        } else {
            EXPECT_EQ(l.loads, 0) << r.output;
            EXPECT_GT(l.containers, 0) << r.output;
        }
    }
    EXPECT_EQ(complaint_lines(r.output), "");
}

TEST(YardClassicAutopilot, RefusesWhatIsNotALegacyLevel) {
    for (const char* spec : {"0", "11", "1:0", "x", "1@nowhere", "all@dig_lift", "@carry"}) {
        const ProcessResult r = run_crane(
            {"--game", "yard-classic", "--headless", "--data-dir", TempFolder("yard-classic-bad").str(), "--autopilot", spec});
        EXPECT_EQ(r.status, 2) << spec << "\n" << r.output;
    }
}

// LEVEL@PHASE: the pilot lets go where the phase begins; a level that never comes to it
// is played to its end and reported.
TEST(YardClassicAutopilot, StopsWhereTheLevelComesToThePhaseAsked) {
    const struct {
        const char* spec;
        int status;
        const char* line;
    } cases[] = {
        {"1@dig_to_truck", 0, "level 1 containers 0 loads 0 seconds"},
        {"6@descend", 0, " stopped at descend"},
        {"2@dig_lower", 1, " did not reach dig_lower"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        const ProcessResult r = run_crane(
            {"--game", "yard-classic", "--headless", "--data-dir", TempFolder("yard-classic-stop").str(), "--autopilot", c.spec});
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.status == 0 ? " stopped at " : " did not reach "), std::string::npos) << r.output;
        EXPECT_EQ(complaint_lines(r.output), "");
    }
}

TEST(YardClassicScripts, ANewPlayerWinsTheFirstDigLevelByEmptyingTheBucketIntoTheTruck) {
    const ProcessResult r =
        run_crane({"--game", "yard-classic", "--headless", "--data-dir", TempFolder("yard-classic-dig").str(),
                   "--script", (source_dir() / "tests" / "e2e" / "scripts" / "yard_classic_dig_level.txt").string()});
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
}  // namespace crane::test
