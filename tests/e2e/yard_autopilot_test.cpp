// The crane yard played from the built game: the autopilot chooses each level in the
// yard menu and wins it through the on-screen controls; scripts from a fresh install.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

std::string script(const char* name) { return (source_dir() / "tests" / "e2e" / "scripts" / name).string(); }

// "location L level V containers N seconds S wall_ms W won"
std::vector<std::string> level_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("location ", 0) == 0) lines.push_back(line);
    return lines;
}

bool won(const std::string& line) { return line.size() >= 4 && line.compare(line.size() - 4, 4, " won") == 0; }

using test::complaint_lines;

struct LocationCase {
    const char* location;
    int levels;
    int containers;
};

class YardAutopilot : public ::testing::TestWithParam<LocationCase> {};

TEST_P(YardAutopilot, WinsEveryLevelOfTheLocationThroughTheMenu) {
    const LocationCase c = GetParam();
    const ProcessResult r =
        run_crane({"--game", "yard", "--headless", "--data-dir",
                   TempFolder(std::string("yard-autopilot-") + c.location).str(), "--autopilot", c.location});
    const auto lines = level_lines(r.output);
    std::string all;
    int wins = 0, containers = 0;
    for (const auto& l : lines) {
        all += l + "\n";
        if (won(l)) ++wins;
        int n = 0;
        if (const auto at = l.find(" containers "); at != std::string::npos)
            std::sscanf(l.c_str() + at, " containers %d", &n);
        containers += n;
    }
    EXPECT_EQ(r.status, 0) << all;
    EXPECT_EQ(static_cast<int>(lines.size()), c.levels) << all;
    EXPECT_EQ(wins, c.levels) << all;
    EXPECT_EQ(containers, c.containers) << all;
    EXPECT_EQ(complaint_lines(r.output), "");
}

// Levels and the containers their rows take: a stack of 2 + 2, 3, 2, 1, a quay of four
// pairs, a wall of four courses of two, a tower of five, a block of four pairs.
INSTANTIATE_TEST_SUITE_P(Locations, YardAutopilot,
                         ::testing::Values(LocationCase{"0", 5, 10}, LocationCase{"1", 4, 8}, LocationCase{"2", 4, 8},
                                           LocationCase{"3", 5, 5}, LocationCase{"4", 4, 8}),
                         [](const ::testing::TestParamInfo<LocationCase>& p) {
                             return std::string("yard_location_") + p.param.location;
                         });

TEST(YardAutopilotLevel, OneLevelPrintsOneLineWithItsNumbers) {
    // The site wall's third course: opened as two earlier wins leave it.
    const ProcessResult r =
        run_crane({"--game", "yard", "--headless", "--data-dir", TempFolder("yard-one").str(), "--autopilot", "2:2"});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto lines = level_lines(r.output);
    ASSERT_EQ(lines.size(), 1u) << r.output;
    int location = -1, level = -1, containers = -1;
    double seconds = -1;
    long long wall = -1;
    char word[8] = {};
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "location %d level %d containers %d seconds %lf wall_ms %lld %7s", &location,
                          &level, &containers, &seconds, &wall, word),
              6)
        << lines[0];
    EXPECT_EQ(location, 2);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(containers, 2);
    EXPECT_GT(seconds, 5.0);
    EXPECT_STREQ(word, "won");
}

TEST(YardAutopilotLevel, RefusesWhatIsNotAYardLevel) {
    // A stop in the middle takes one level and one of the pilot's phases.
    for (const char* spec : {"x", "0:1:2", "-1", "9", "0:0@nowhere", "0:0@", "0@carry", "all@carry"}) {
        const ProcessResult r =
            run_crane({"--game", "yard", "--headless", "--data-dir", TempFolder("yard-bad").str(), "--autopilot", spec});
        EXPECT_EQ(r.status, 2) << spec << "\n" << r.output;
    }
}

TEST(YardScripts, TheAutopilotLetsGoOverTheDropPlaceAndTheLevelGoesOn) {
    const ProcessResult r = run_crane({"--game", "yard", "--headless", "--data-dir", TempFolder("yard-stop").str(),
                                       "--script", script("yard_stop_mid_level.txt")});
    EXPECT_EQ(r.status, 0) << r.output;
    const auto lines = level_lines(r.output);
    ASSERT_EQ(lines.size(), 1u) << r.output;
    EXPECT_NE(lines[0].find("location 0 level 0 containers 0 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" stopped at descend"), std::string::npos) << lines[0];
}

TEST(YardScripts, ACarelessSwingThroughTheCratesLosesTheFirstLevel) {
    const ProcessResult r = run_crane({"--game", "yard", "--headless", "--data-dir", TempFolder("yard-careless").str(),
                                       "--script", script("yard_careless_swing.txt")});
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(YardScripts, ANewPlayerWinsTheFirstLevelAndComesBackToTheLevelsPage) {
    const ProcessResult r = run_crane({"--game", "yard", "--headless", "--data-dir", TempFolder("yard-first").str(),
                                       "--script", script("yard_first_level.txt")});
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(YardScripts, ThePausePanelResumesRestartsAndLeadsToTheMenu) {
    const ProcessResult r = run_crane({"--game", "yard", "--headless", "--data-dir", TempFolder("yard-pause").str(),
                                       "--script", script("yard_pause_panel.txt")});
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
}  // namespace crane::test
