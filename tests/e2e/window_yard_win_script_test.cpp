// The depot's first yard level won in a window under a virtual display by an automation
// script that uses one pointer only: clicks through the menu's pages and on the
// tutorial's start button, then drags on the joystick's knob and presses held on the
// hook and arm sliders, one control at a time.
//
// The script (scripts/window_yard_win_0_0.txt) is written by DISABLED_RecordTheScript: it
// plays the level headless through the same script commands, turning what the yard
// autopilot would do with one finger into pointer lines, and writes the commands it ran.
// Record it again after changing the yard scenes or the crane:
//   tests_e2e --gtest_also_run_disabled_tests --gtest_filter='WindowYardWin.DISABLED_*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/script.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/rect_box.h"
#include "tests/harness/run_process.h"
#include "tests/harness/window_fixture.h"
#include "tests/harness/test_paths.h"
#include "tools/autopilot/yard_pilot.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

std::filesystem::path yard_script_file() {
    return test::source_dir() / "tests" / "e2e" / "scripts" / "window_yard_win_0_0.txt";
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
    return buf;
}

// Runs script lines in a headless session and keeps them, merging runs of frames.
class YardRecorder {
public:
    explicit YardRecorder(GameSession& session) : session_(session) {}

    bool run(const std::string& line) {
        auto parsed = parse_script(line + "\n", "recorder");
        if (!parsed.ok || parsed.script.commands.size() != 1) {
            ADD_FAILURE() << "not a script line: " << line << " " << parsed.error;
            return false;
        }
        if (session_.execute(parsed.script.commands[0], "recorder") != 0) {
            ADD_FAILURE() << "failed: " << line;
            return false;
        }
        if (line.rfind("frames ", 0) == 0 && !lines_.empty() && lines_.back().rfind("frames ", 0) == 0)
            lines_.back() = "frames " + std::to_string(std::stoll(lines_.back().substr(7)) + std::stoll(line.substr(7)));
        else
            lines_.push_back(line);
        return true;
    }
    void keep(const std::string& line) { lines_.push_back(line); }
    bool pointer(const char* phase, Vec2 at) {
        return run(std::string("pointer ") + phase + " " + number(at.x) + " " + number(at.y));
    }
    bool click(const std::string& path) {
        SceneObject* o = session_.world().find_path(path);
        if (!o || !o->active_in_hierarchy()) {
            ADD_FAILURE() << "nothing to click at " << path;
            return false;
        }
        const Vec2 c = o->get_component<ui::RectBox>()->screen_rect().centre();
        return pointer("down", c) && pointer("up", c) && run("frames 1");
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    GameSession& session_;
    std::vector<std::string> lines_;
};

// The recorder needs no window, but shares the suite (and so its display) with the replay.
using WindowYardWin = test::WindowTest;

TEST_F(WindowYardWin, DISABLED_RecordTheScript) {
    const test::TempFolder data("window-yard-record");
    Options options;
    options.game = "yard";
    options.headless = true;
    options.seed = 0;
    options.data_dir = data.str();
    GameSession session(options);
    ASSERT_TRUE(session.start());
    World& w = session.world();
    YardRecorder r(session);
    r.keep("# Written by WindowYardWin.DISABLED_RecordTheScript (tests/e2e/window_yard_win_script_test.cpp).");
    r.keep("# Run with --seed 0: one pointer plays the depot's first yard level from a fresh install.");
    ASSERT_TRUE(r.run("frames 2"));
    r.keep("expect scene menu");
    for (const char* b : {"UI/MainPage/Play", "UI/CountryPage/Country0", "UI/LocationsPage/Location0",
                          "UI/LevelsPage/Level0"})
        ASSERT_TRUE(r.click(b));
    ASSERT_TRUE(r.run("frames 3"));
    ASSERT_EQ(w.scene_name(), "game");
    r.keep("expect scene game");
    ASSERT_TRUE(r.click("UI/Tutorials/L0V0/StartButton"));

    YardPilot pilot(w);
    pilot.set_one_finger(true);
    bool ok = true;
    pilot.set_pointer_sink([&](const char* phase, int, Vec2 at) { ok = r.pointer(phase, at) && ok; });
    std::string why;
    ASSERT_TRUE(pilot.ready(why)) << why;
    int frame = 0;
    for (; frame < 60 * 600 && !pilot.won() && !pilot.lost() && ok; ++frame) {
        pilot.step();
        ASSERT_TRUE(r.run("frames 1"));
    }
    pilot.release();
    ASSERT_TRUE(pilot.won()) << "not won in " << frame << " frames: " << pilot.describe();
    ASSERT_EQ(w.prefs().get_int("lvl0_0", -1), 3);
    ASSERT_EQ(w.prefs().get_int("LevelCurrent0", -1), 1);
    r.keep("expect active UI/WinPanel");
    r.keep("expect inactive UI/LoseScreen");
    r.keep("expect pref lvl0_0 == 3");
    r.keep("expect pref LevelEnded0 == 0");
    r.keep("expect pref LevelCurrent0 == 1");
    r.keep("quit");

    std::ofstream out(yard_script_file());
    for (const auto& line : r.lines()) out << line << "\n";
    ASSERT_TRUE(out.good());
    std::printf("wrote %s: %zu lines, %d frames of play\n", yard_script_file().c_str(), r.lines().size(), frame);
}

TEST_F(WindowYardWin, OnePointerWinsTheDepotsFirstLevel) {
    ASSERT_TRUE(std::filesystem::exists(yard_script_file())) << "record it with WindowYardWin.DISABLED_RecordTheScript";
    const test::TempFolder data("window-yard-win"), script("window-yard-win-script");
    const test::ProcessResult r = test::run_crane({"--game", "yard", "--seed", "0", "--data-dir",
                                                   data.str(), "--script",
                                                   test::script_at_low_quality(yard_script_file().string(), script)});
    EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    EXPECT_EQ(r.output.find("No display"), std::string::npos) << "it ran in the window";
}

}  // namespace
}  // namespace crane
