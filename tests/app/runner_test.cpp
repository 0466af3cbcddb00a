// The command line and automation scripts, through the built program.
#include <gtest/gtest.h>

#include <fstream>

#include "app/command_line.h"
#include "app/script.h"
#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"

namespace crane {
// Most of these tests start the built program with test::run_crane, without a window, and judge it
// by its exit status and by pieces of its output. Status 0 means the run or script succeeded, 1
// that a script's expectation failed, and 2 that the input could not be used. Runs that write or
// read files get a temporary folder, which a test names when it needs the path again. The last two
// tests call the script and command-line parsers directly to look at the parsed result.
inline namespace CRANE_UNIT_ID {


TEST(Runner, DemoRunsHeadlessThroughTemplatesCallsRoutinesAndASceneChange) {
    const test::TempFolder data_folder("demo");
    // The folder is named, not a passing temporary, because the preference file in it is read
    // after the program has ended.
    const std::string data = data_folder.str();
    auto r = test::run_crane({"--game", test::demo_game(), "--headless", "--frames", "60", "--data-dir", data});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Spawned piece 3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Scene loaded: demo_street"), std::string::npos) << r.output;
    // The survivor's count reached the preference file at quit.
    std::ifstream in(data + "/prefs.dat");
    // The empty braces stand for the end-of-stream iterator, so the whole file is read. If the
    // file could not be opened the text is empty and the check below fails.
    std::string body((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(body.find("DemoVisits=2"), std::string::npos) << body;
}

TEST(Runner, LogOptionChoosesTheLeastLineWrittenToStandardError) {
    struct Case {
        std::vector<std::string> extra;
        bool info_shown;
    };
    const Case cases[] = {
        {{}, true},  // a headless run asked for: information lines too
        {{"--log", "info"}, true},
        {{"--log", "warn"}, false},
        {{"--log", "error"}, false},
    };
    for (const Case& c : cases) {
        const test::TempFolder data("log");
        std::vector<std::string> args = {"--game", test::demo_game(), "--headless", "--frames", "30", "--data-dir", data.str()};
        // The first case adds nothing, which leaves the default level to be tested.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = test::run_crane(args);
        // The level is the second extra argument; the default case has none, so it must not be
        // indexed.
        SCOPED_TRACE(c.extra.empty() ? "default" : c.extra[1]);
        EXPECT_EQ(r.status, 0) << r.output;
        // Comparing two truth values tests both directions: the lines must appear where expected
        // and stay away where not.
        EXPECT_EQ(r.output.find("[info]") != std::string::npos, c.info_shown) << r.output;
    }
    const auto bad = test::run_crane({"--game", test::demo_game(), "--headless", "--log", "loud"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("--log takes error, warn or info, not \"loud\""), std::string::npos) << bad.output;
}

TEST(Runner, ScriptThatPassesExitsZero) {
    auto r = test::run_crane({"--game", test::demo_game(), "--headless", "--script", test::script_fixture("demo_pass.txt"), "--data-dir",
                              test::TempFolder("pass").str()});
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(Runner, ScriptThatFailsNamesItsLine) {
    // Status 1 sets a failed expectation apart from unusable input. The message must give the
    // script line, the expectation as written and the value found: more than 5 was wanted and 1
    // was there.
    auto r = test::run_crane({"--game", test::demo_game(), "--headless", "--script", test::script_fixture("demo_fail.txt"), "--data-dir",
                              test::TempFolder("fail").str()});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("demo_fail.txt:4: expectation failed: expect pref DemoVisits > 5 (DemoVisits = 1)"),
              std::string::npos)
        << r.output;
}

TEST(Runner, BadInputEndsWithStatusTwo) {
    const test::TempFolder dir_folder("bad");
    const std::string dir = dir_folder.str();
    // Writes a script into the test's folder and returns its path. It is called while the case
    // table is being built, so all the scripts exist before the first run and each needs a file
    // name of its own. The stream closes at the end of its statement, before any program reads the
    // file.
    auto script = [&](const std::string& name, const std::string& body) {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << body;
        return path;
    };
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // The cases fail at different stages: options that cannot be read, a game or script that
    // cannot be found, script lines that do not parse, and a well-formed load whose scene does not
    // exist.
    const Case cases[] = {
        {{"--game", "no_such_game", "--headless"}, "unknown game \"no_such_game\""},
        {{"--game", test::demo_game(), "--headless", "--script", script("a.txt", "frames 1\nfly away\n")},
         "a.txt:2: unknown command \"fly\""},
        {{"--game", test::demo_game(), "--headless", "--script", script("b.txt", "frames many\n")}, "b.txt:1: expected \"frames N\""},
        {{"--game", test::demo_game(), "--headless", "--script", script("c.txt", "expect pref K ~ 3\n")},
         "c.txt:1: unknown comparison"},
        {{"--game", test::demo_game(), "--headless", "--script", script("d.txt", "load nowhere\n")}, "d.txt:1: no scene \"nowhere\""},
        {{"--game", test::demo_game(), "--headless", "--script", dir + "/none.txt"}, "cannot open the script"},
        {{"--game", test::demo_game(), "--frames", "x"}, "--frames needs"},
        {{"--game", test::demo_game(), "--warp"}, "unknown option \"--warp\""},
        {{"--headless"}, "--game is required"},
    };
    for (const auto& c : cases) {
        // The table is const, so the arguments are copied before the data folder is added to them.
        std::vector<std::string> args = c.args;
        args.push_back("--data-dir");
        args.push_back(dir);
        auto r = test::run_crane(args);
        EXPECT_EQ(r.status, 2) << c.expected << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
}

TEST(Runner, ScriptsCanHandALevelToTheAutopilot) {
    auto r = test::run_crane({"--game", "bridge", "--headless", "--script", test::script_fixture("autopilot_level.txt"), "--data-dir",
                              test::TempFolder("pilot").str()});
    EXPECT_EQ(r.status, 0) << r.output;
    // The status alone would not show which level was played, so the output must also name it.
    EXPECT_NE(r.output.find("location 0 bridge 0 level 0"), std::string::npos) << r.output;
}

TEST(Scripts, ParseKeepsTheLogTextWholeAndSkipsComments) {
    auto p = parse_script("# heading\n\nexpect log Temp:  (1.0, 2.0, 3.0)  \npointer down 10 20 # press\nquit\n", "s.txt");
    ASSERT_TRUE(p.ok) << p.error;
    // Fatal, because the checks below index into the list. The three commands are expect, pointer
    // and quit; the heading and the blank line give none.
    ASSERT_EQ(p.script.commands.size(), 3u);
    // For a log expectation the rest of the line is one word. The double space inside it is kept
    // and the spaces at its end are dropped.
    EXPECT_EQ(p.script.commands[0].words[2], "Temp:  (1.0, 2.0, 3.0)");
    EXPECT_EQ(p.script.commands[1].line, 4);
    // The four words are pointer, down, 10 and 20; the comment after them is cut off.
    EXPECT_EQ(p.script.commands[1].words.size(), 4u);
}

TEST(CommandLine, OptionsAndConflicts) {
    auto ok = parse_command_line({"--game", "demo", "--headless", "--seconds", "2.5", "--seed", "7", "--development"});
    // Fatal, because seconds and seed are dereferenced below and are sure to be set only if
    // parsing succeeded.
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_TRUE(ok.options.headless);
    EXPECT_DOUBLE_EQ(*ok.options.seconds, 2.5);
    EXPECT_EQ(*ok.options.seed, 7u);
    EXPECT_TRUE(ok.options.development);
    // Both values are good by themselves; it is giving a frame count together with a duration that
    // is refused.
    EXPECT_FALSE(parse_command_line({"--game", "demo", "--frames", "2", "--seconds", "1"}).ok);
    EXPECT_FALSE(parse_command_line({"--game", "demo", "--frames", "-3"}).ok);
}

}  // namespace
}  // namespace crane
