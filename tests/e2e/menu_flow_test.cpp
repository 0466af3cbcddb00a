// The bridge menu played as a player would, in separate runs over one data folder: the
// stored keys carry the progress from one run to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"

namespace crane::test {
// Runs the program as a separate headless process for each step and judges it by its exit status,
// with its output as the failure message. Steps share nothing but the data folder, so a test that
// chains them keeps one TempFolder alive and runs them in order.
inline namespace CRANE_UNIT_ID {

std::string script(const char* name) { return (source_dir() / "tests" / "e2e" / "scripts" / name).string(); }

ProcessResult run_script(const std::string& data, const char* name) {
    return run_crane({"--game", "bridge", "--headless", "--data-dir", data, "--script", script(name)});
}

// The level reads location:bridge:level, counted from 0, so "0:0:2" is the first bridge's third
// level.
ProcessResult autopilot(const std::string& data, const std::string& level) {
    return run_crane({"--game", "bridge", "--headless", "--data-dir", data, "--autopilot", level});
}

TEST(MenuFlow, NewPlayerWinsTheFirstLevelAndFindsTheSecondOpen) {
    const test::TempFolder data_folder("menu-new-player");
    const std::string data = data_folder.str();
    ProcessResult r = run_script(data, "menu_new_player.txt");
    // Later steps build on what this one stored, so a failure ends the test here.
    ASSERT_EQ(r.status, 0) << r.output;
    r = autopilot(data, "0:0:0");
    ASSERT_EQ(r.status, 0) << r.output;
    r = run_script(data, "menu_after_first_win.txt");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(MenuFlow, TheTestButtonWorksInDevelopmentRuns) {
    const ProcessResult r = run_crane({"--game", "bridge", "--headless", "--development", "--data-dir",
                                       TempFolder("menu-development").str(), "--script", script("menu_development.txt")});
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(MenuFlow, ARewardedAdvertisementPaysOnce) {
    // The unnamed TempFolder lives to the end of the full statement, so the folder is still there
    // while the process runs.
    const ProcessResult r = run_script(TempFolder("menu-reward").str(), "menu_reward.txt");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(MenuFlow, ThreeWinsBuyTheSecondBridge) {
    const test::TempFolder data_folder("menu-buy");
    const std::string data = data_folder.str();
    // A first start through the menu, so the prices are stored.
    ASSERT_EQ(run_script(data, "menu_new_player.txt").status, 0);
    for (const char* level : {"0:0:0", "0:0:1", "0:0:2"}) {
        const ProcessResult r = autopilot(data, level);
        ASSERT_EQ(r.status, 0) << level << "\n" << r.output;
    }
    const ProcessResult r = run_script(data, "menu_buy_bridge.txt");
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
}  // namespace crane::test
