// The autopilot plays every level of a location from the built game, through the
// virtual axes alone, and must win each one.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/run_process.h"

namespace crane::test {
// Runs the built game as a separate process, headless and with a data folder named for the test,
// and judges it by its exit status and printed text. The level lines are parsed into wins and
// losses, and the lines that were not won become the failure message. Across these cases status 0
// goes with every level won, 1 with a level that was not won, and 2 with a level argument that is
// refused.
inline namespace CRANE_UNIT_ID {

// The sum of won and lost equals the number of lines, because each level line is counted as
// exactly one of them.
struct Played {
    int won = 0;
    int lost = 0;
    std::vector<std::string> lines;
};

// The autopilot's level lines: "location L bridge B level V pieces N seconds S wall_ms W won".
Played level_lines(const std::string& output) {
    Played p;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // Anything that does not begin with this prefix, such as log output, is skipped.
        if (line.rfind("location ", 0) != 0) continue;
        p.lines.push_back(line);
        // The verdict is the last word, so only the end of the line counts as a win. The length
        // check keeps size() - 4 from wrapping round on a short line.
        if (line.size() >= 4 && line.compare(line.size() - 4, 4, " won") == 0)
            ++p.won;
        else
            ++p.lost;
    }
    return p;
}

std::string lost_lines(const Played& p) {
    std::string s;
    for (const auto& l : p.lines)
        if (l.find(" won") == std::string::npos) s += l + "\n";
    return s;
}

// Lines the engine logged as errors or warnings: a headless game, advertising included,
// starts and plays without any.
std::string complaint_lines(const std::string& output) {
    std::string s;
    std::istringstream in(output);
    // Only a tag at the very start of a line counts, so a message that merely mentions an error is
    // not picked up.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[error]", 0) == 0 || line.rfind("[warning]", 0) == 0) s += line + "\n";
    return s;
}

struct LocationCase {
    const char* game;
    const char* location;
    int levels;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.game << " location " << c.location; }

class AutopilotLocation : public ::testing::TestWithParam<LocationCase> {};

// Both counts are needed: the number won catches levels that were never played, and the number
// lost catches extra lines for levels that failed. The last check also fails a run that won
// everything but logged a warning or an error.
TEST_P(AutopilotLocation, WinsEveryLevel) {
    const LocationCase c = GetParam();
    // The folder name carries game and location, so the six runs do not share a name. The
    // TempFolder temporary lives until the end of this statement, hence until the process has
    // finished.
    const ProcessResult r = run_crane({"--game", c.game, "--headless", "--data-dir",
                                       TempFolder(std::string("autopilot-") + c.game + "-" + c.location).str(),
                                       "--autopilot", c.location});
    const Played p = level_lines(r.output);
    EXPECT_EQ(r.status, 0) << lost_lines(p);
    EXPECT_EQ(p.won, c.levels) << lost_lines(p);
    EXPECT_EQ(p.lost, 0) << lost_lines(p);
    EXPECT_EQ(complaint_lines(r.output), "");
}

INSTANTIATE_TEST_SUITE_P(Locations, AutopilotLocation,
                         ::testing::Values(LocationCase{"bridge", "0", 48}, LocationCase{"bridge", "1", 21},
                                           LocationCase{"bridge", "2", 15}, LocationCase{"bridge-classic", "0", 27},
                                           LocationCase{"bridge-classic", "1", 21},
                                           LocationCase{"bridge-classic", "2", 15}),
                         [](const ::testing::TestParamInfo<LocationCase>& case_info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the dash is replaced: bridge-classic at location 0
                             // becomes bridge_classic_location_0.
                             std::string n = std::string(case_info.param.game) + "_location_" + case_info.param.location;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

// The argument is location:bridge:level, and the printed line has to repeat the same three
// numbers.
TEST(Autopilot, OneLevelPrintsOneLineWithItsNumbers) {
    struct Case {
        const char* game;
        const char* spec;
        int location, bridge, level, pieces;
        const char* why;
    } cases[] = {
        {"bridge", "0:2:5", 0, 2, 5, 5, "the truck crane: the second truss, four posts and the top chord"},
        {"bridge", "2:1:2", 2, 1, 2, 5, "the tower crane on rails: five ribs from the barge"},
        {"bridge-classic", "2:2:4", 2, 2, 4, 4, "the derrick: four landing-stage slabs, one drive back each"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = run_crane(
            {"--game", c.game, "--headless", "--data-dir", TempFolder("autopilot-one").str(), "--autopilot", c.spec});
        ASSERT_EQ(r.status, 0) << c.why << "\n" << r.output;
        const Played p = level_lines(r.output);
        ASSERT_EQ(p.lines.size(), 1u) << c.why << "\n" << r.output;
        // Each value starts at -1, which none of the checks below would accept.
        int location = -1, bridge = -1, level = -1, pieces = -1;
        double seconds = -1;
        long long wall = -1;
        char word[8] = {};
        // Seven conversions must succeed, so a renamed or missing field stops the test here. The
        // %7s leaves room for the terminating zero in the 8-character buffer.
        ASSERT_EQ(std::sscanf(p.lines[0].c_str(), "location %d bridge %d level %d pieces %d seconds %lf wall_ms %lld %7s",
                              &location, &bridge, &level, &pieces, &seconds, &wall, word),
                  7)
            << p.lines[0];
        EXPECT_EQ(location, c.location) << c.why;
        EXPECT_EQ(bridge, c.bridge) << c.why;
        EXPECT_EQ(level, c.level) << c.why;
        EXPECT_EQ(pieces, c.pieces) << c.why;
        EXPECT_GT(seconds, 5.0) << c.why;
        EXPECT_GE(wall, 0) << c.why;
        EXPECT_STREQ(word, "won") << c.why;
    }
}

// The demonstration without a display runs the autopilot headless: its console keeps to
// the level lines and warnings unless information lines are asked for.
TEST(Autopilot, ItsConsoleShowsInformationLinesOnlyWhenAskedFor) {
    const struct {
        std::vector<std::string> extra;
        bool info_shown;
    } cases[] = {{{}, false}, {{"--log", "info"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info_shown ? "--log info" : "default");
        std::vector<std::string> args = {"--game", "bridge", "--headless", "--data-dir",
                                         TempFolder("autopilot-log").str(), "--autopilot", "0:0:0"};
        // The extra arguments are added after a complete command, so the two runs ask for the same
        // level and differ only in the log option.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ProcessResult r = run_crane(args);
        // Information lines can make the output long, so failure messages carry only its first
        // 4000 characters.
        ASSERT_EQ(r.status, 0) << r.output.substr(0, 4000);
        EXPECT_EQ(level_lines(r.output).won, 1) << r.output.substr(0, 4000);
        EXPECT_EQ(r.output.find("[info]") != std::string::npos, c.info_shown) << r.output.substr(0, 4000);
    }
}

// A lone location or a full triple is accepted elsewhere in these tests. Two numbers, four
// numbers, a word and a negative location are each refused with status 2.
TEST(Autopilot, RefusesWhatIsNotALevel) {
    for (const char* spec : {"0:1", "x", "0:1:2:3", "-1:0:0"}) {
        const ProcessResult r = run_crane(
            {"--game", "bridge", "--headless", "--data-dir", TempFolder("autopilot-bad").str(), "--autopilot", spec});
        EXPECT_EQ(r.status, 2) << spec << "\n" << r.output;
    }
}

TEST(Autopilot, ALevelNoManagerKnowsIsLost) {
    // Bridge 3 of the base location has five levels; a sixth selects no list.
    const ProcessResult r = run_crane(
        {"--game", "bridge", "--headless", "--data-dir", TempFolder("autopilot-none").str(), "--autopilot", "0:3:5"});
    // Levels count from 0, so 5 asks for the sixth. The argument is well formed, which is why the
    // status is 1 for a loss and not 2 for a refusal.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(level_lines(r.output).won, 0) << r.output;
}

}  // namespace
}  // namespace crane::test
