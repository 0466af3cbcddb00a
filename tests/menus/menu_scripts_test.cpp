// The menus played headless from a fresh install, as a player would, through the game
// program with the fixture profiles; separate runs over one data folder carry the keys.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"

namespace crane::test {
inline namespace CRANE_UNIT_ID {

ProcessResult run_script(const char* profile, const std::string& data, const char* script) {
    const auto fixtures = source_dir() / "tests" / "fixtures";
    return run_crane({"--game", (fixtures / "games" / profile).string(), "--headless", "--data-dir", data,
                      "--script", (fixtures / "menus" / "scripts" / script).string()});
}

TEST(MenuScripts, YardMenuFromAFreshInstallToLevelZeroAndBackToItsLevels) {
    const test::TempFolder data_folder("menus-yard-script");
    const std::string data = data_folder.str();
    ProcessResult r = run_script("yard_menus.json", data, "yard_menu_fresh_install.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    r = run_script("yard_menus.json", data, "yard_menu_next_start.txt");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(MenuScripts, LegacyMenuFromAFreshInstallToALevelAndBackToItsLevels) {
    const test::TempFolder data_folder("menus-legacy-script");
    const std::string data = data_folder.str();
    ProcessResult r = run_script("legacy_menus.json", data, "legacy_menu_fresh_install.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    r = run_script("legacy_menus.json", data, "legacy_menu_next_launch.txt");
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
}  // namespace crane::test
