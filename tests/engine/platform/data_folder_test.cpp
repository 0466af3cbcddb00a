/*
 * Checks how user_data_folder picks a base folder from XDG_DATA_HOME and HOME, and which
 * application names it accepts as the last path part. Each test sets the variables through an
 * EnvGuard, calls the function and compares the path, while a LogCapture shows whether a warning
 * was written. Only the path is checked; no test looks for the folder on disk.
 */
#include "engine/platform/data_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "tests/engine/platform/env_guard.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using std::filesystem::path;

TEST(PlatformDataFolder, ChoosesBaseFromEnvironment) {
    struct Case {
        const char* label;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        path expected;
    };
    // An unset, empty or relative XDG_DATA_HOME gives way to HOME, and an unusable HOME to the
    // relative folder data.
    const Case cases[] = {
        {"xdg absolute", "/xdg/data", "/home/player", "/xdg/data/crane_yard"},
        {"xdg with trailing slash", "/xdg/data/", "/home/player", "/xdg/data/crane_yard"},
        {"xdg only", "/xdg/data", std::nullopt, "/xdg/data/crane_yard"},
        {"xdg unset", std::nullopt, "/home/player", "/home/player/.local/share/crane_yard"},
        {"xdg empty", "", "/home/player", "/home/player/.local/share/crane_yard"},
        {"xdg relative", "rel/data", "/home/player", "/home/player/.local/share/crane_yard"},
        {"nothing set", std::nullopt, std::nullopt, "data/crane_yard"},
        {"home empty", std::nullopt, "", "data/crane_yard"},
        {"home relative", "rel/data", "player", "data/crane_yard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew in each round, so one case's variables are restored before the next sets its
        // own.
        test::EnvGuard env;
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(user_data_folder("crane_yard").lexically_normal(), c.expected.lexically_normal());
    }
}

TEST(PlatformDataFolder, UnsafeNamesBecomeDefault) {
    test::EnvGuard env;
    env.set("XDG_DATA_HOME", "/xdg/data");
    // The last name needs its length of 8 (3 + 1 + 4); without it the string would end at the zero
    // byte and become the ordinary name "nul".
    const std::string bad[] = {"", ".", "..", "../escape", "a/b", "/etc", "a\\b", "..\\up", "a..b", "name\nforged line",
                               std::string("nul\0byte", 8)};
    for (const auto& name : bad) {
        SCOPED_TRACE(testing::Message() << '"' << name << '"');
        LogCapture log;
        EXPECT_EQ(user_data_folder(name), path("/xdg/data/crane"));
        EXPECT_TRUE(log.contains(LogLevel::warning, "crane"));
        // The refused name may hold a newline, which must not split the warning in two.
        for (const auto& line : log.lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
    }
}

TEST(PlatformDataFolder, OrdinaryNamesKept) {
    test::EnvGuard env;
    env.set("XDG_DATA_HOME", "/xdg/data");
    const char* good[] = {"crane", "Crane Yard", "com.studio.crane", "studio-crane_2", ".hidden"};
    for (const char* name : good) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(user_data_folder(name), path("/xdg/data") / name);
        EXPECT_TRUE(log.lines().empty());
    }
}

}  // namespace
}  // namespace crane
