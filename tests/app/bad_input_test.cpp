// Script lines and command-line values the run cannot carry out are refused when read
// (status 2, naming the line), never passed on to abort or run forever later.
#include <gtest/gtest.h>

#include <fstream>

#include "app/command_line.h"
#include "app/script.h"
#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"

namespace crane {
// Input is refused at two levels here. Some tests call parse_script or parse_command_line directly
// and compare the ok flag case by case, which is quick enough for long tables of limits. Others
// start the built program through test::run_crane and look for status 2 and a telling piece of its
// output, which shows that a refusal gets as far as the user. The tables pair values just inside a
// limit with values just outside it, so a limit moved either way fails a case.
inline namespace CRANE_UNIT_ID {


TEST(BadScriptInput, TheLineCheckRefusesWhatTheRunCannotDo) {
    struct Case {
        const char* line;
        bool ok;
    };
    // The limits come from the number types. 1e39 is above the largest float (about 3.4e38) and
    // 1e-50 is below the smallest one (about 1.4e-45), while 1e-40 still fits as a subnormal.
    // 2147483647 is the largest signed 32-bit integer, so 2147483648 is one too many.
    // 9007199254740992 is 2^53; the next integer, ending in 993, has no exact double.
    const Case cases[] = {
        {"axis Horizontal2 1e39", false},
        {"axis Horizontal2 -1e39", false},
        {"axis Horizontal2 1e-50", false},
        {"axis Horizontal2 nan", false},
        {"axis Horizontal2 inf", false},
        {"axis Horizontal2 0.5", true},
        {"axis Horizontal2 1e-40", true},  // a float's smallest values still read
        {"pointer down 1e39 5", false},
        {"pointer up 5 1e-50", false},
        {"pointer drag 640 360.5", true},
        {"load 99999999999", false},
        {"load 2147483648", false},
        {"load 2147483647", true},  // a number that fits; the run says there is no such scene
        {"load demo_street", true},
        {"seconds 1e300", false},
        {"seconds 1e18", false},
        {"seconds 150000000000000", true},
        {"seconds -1", false},
        {"frames 9007199254740993", false},
        {"frames 9223372036854775807", false},
        {"frames 9007199254740992", true},
        {"pref set K 2147483648", false},
        {"expect pref K == -2147483649", false},
    };
    for (const Case& c : cases) {
        // The second argument is the name that error messages start with; no file of that name is
        // opened for it.
        const auto p = parse_script(std::string(c.line) + "\n", "s.txt");
        EXPECT_EQ(p.ok, c.ok) << c.line << ": " << p.error;
        if (!c.ok) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. The script has one line, hence the 1.
            EXPECT_EQ(p.error.rfind("s.txt:1: ", 0), 0u) << p.error;
        }
    }
}

TEST(BadScriptInput, FixtureScriptsEndWithStatusTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"bad_axis_huge.txt", "bad_axis_huge.txt:2: expected \"axis NAME VALUE\""},
        {"bad_axis_tiny.txt", "bad_axis_tiny.txt:1: expected \"axis NAME VALUE\""},
        {"bad_pointer.txt", "bad_pointer.txt:1: expected \"pointer down|drag|up X Y\""},
        {"bad_load_index.txt", "bad_load_index.txt:1: expected \"load NAME|INDEX\""},
        {"bad_seconds.txt", "bad_seconds.txt:1: expected \"seconds S\""},
    };
    for (const Case& c : cases) {
        // The unnamed TempFolder lives until the end of this full statement, so it outlasts the
        // run that uses its path.
        const auto r = test::run_crane({"--game", test::demo_game(), "--headless", "--script", test::script_fixture(c.script), "--data-dir",
                                        test::TempFolder("bad-script").str()});
        EXPECT_EQ(r.status, 2) << c.script << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.script << "\n" << r.output;
    }
    // An index that fits but names no scene is the run's own clean refusal.
    const test::TempFolder dir_folder("bad-script");
    const std::string dir = dir_folder.str();
    const std::string script = dir + "/far.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program below opens it.
    std::ofstream(script) << "load 2147483647\n";
    const auto r = test::run_crane({"--game", test::demo_game(), "--headless", "--script", script, "--data-dir", dir});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("far.txt:1: no scene \"2147483647\""), std::string::npos) << r.output;
}

TEST(BadGameFiles, ANumberNoDoubleHoldsIsBadInputNotAnAbort) {
    const auto games = test::source_dir() / "tests/fixtures/games";
    struct Case {
        const char* profile;
        const char* expected;
    };
    // 1e400 is beyond the largest double, about 1.8e308. The first case expects the message to
    // name the profile itself; the second fixes only how the message begins and leaves its reason
    // to the shared check in the loop.
    const Case cases[] = {
        {"bad_huge_number.json", "bad_huge_number.json: malformed JSON: number overflow parsing '1e400'"},
        {"bad_scene_number.json", "Cannot start: "},
    };
    for (const Case& c : cases) {
        // With one frame asked for, a game accepted by mistake should end soon with the wrong
        // status instead of running on.
        const auto r = test::run_crane({"--game", (games / c.profile).string(), "--headless", "--frames", "1",
                                        "--data-dir", test::TempFolder("bad-game").str()});
        EXPECT_EQ(r.status, 2) << c.profile << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.profile << "\n" << r.output;
        EXPECT_NE(r.output.find("number overflow"), std::string::npos) << c.profile << "\n" << r.output;
    }
}

TEST(BadCommandLine, DurationsTooLongForTheFrameCounterAreRefused) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    const Case cases[] = {
        {{"--game", test::demo_game(), "--seconds", "1e18"}, false},
        {{"--game", test::demo_game(), "--seconds", "1e300"}, false},
        {{"--game", test::demo_game(), "--seconds", "nan"}, false},
        {{"--game", test::demo_game(), "--seconds", "150000000000000"}, true},
        {{"--game", test::demo_game(), "--frames", "9223372036854775807"}, false},
        {{"--game", test::demo_game(), "--frames", "9007199254740992"}, true},
    };
    for (const Case& c : cases) {
        const auto p = parse_command_line(c.args);
        // The message prints the option and its value from places 2 and 3, so each case needs at
        // least four arguments with the game pair first.
        EXPECT_EQ(p.ok, c.ok) << c.args[2] << " " << c.args[3] << ": " << p.error;
    }
    // One value from the table is also sent through the program, to tie the parser's refusal to
    // the exit status and to the text the user reads.
    const auto r = test::run_crane({"--game", test::demo_game(), "--headless", "--seconds", "1e18"});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--seconds needs a number of seconds, at most"), std::string::npos) << r.output;
}

// The level is three numbers joined by colons. 4294967296 is 2^32 and would become 0 if cut to 32
// bits. Signs, spaces and an empty part are refused as well, and so are the neatly written 3:0:0
// and 0:1000:0, so good form alone is not enough.
TEST(BadCommandLine, TheAutopilotLevelIsReadStrictly) {
    // Each would wrap around or overflow in a lax reading; all are bad input.
    for (const char* spec : {"0:99999999999:0", "0:0:4294967296", "2147483647:0:0", "0:2147483647:0", "0:0:2147483647",
                             "+0:0:0", "0: 0:0", "0:0:0 ", "0::0", "3:0:0", "0:1000:0"}) {
        const auto r = test::run_crane(
            {"--game", "bridge", "--headless", "--data-dir", test::TempFolder("autopilot-strict").str(), "--autopilot", spec});
        EXPECT_EQ(r.status, 2) << spec << "\n" << r.output;
        EXPECT_NE(r.output.find("--autopilot takes all"), std::string::npos) << spec << "\n" << r.output;
    }
}

}  // namespace
}  // namespace crane
