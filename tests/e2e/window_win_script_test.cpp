// Bridge 0, level 0 of the base location won in a window under a virtual display by an
// automation script that works the on-screen controls with one pointer only: drags on
// the joystick's knob, presses on the hook buttons, clicks on the menu, the tutorial and
// the simulated advertisement's close button.
//
// The script (scripts/window_win_0_0_0.txt) is written by DISABLED_RecordTheScript: it
// plays the level headless through the same script commands, turning what the autopilot
// would do into pointer moves, and writes the commands it ran. The game runs the same
// from the same seed with or without a window, so the script wins in one as it did in
// the other. Record it again after changing the scene or the cranes:
//   tests_e2e --gtest_also_run_disabled_tests --gtest_filter='WindowWin.DISABLED_*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/script.h"
#include "engine/adservice/ad_service_host.h"
#include "engine/adservice/simulated_ad_service.h"
#include "engine/core/world.h"
#include "engine/core/input_axes.h"
#include "engine/input/onscreen_joystick.h"
#include "engine/prefs/pref_store.h"
#include "engine/host/simulated_ad_screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/run_process.h"
#include "tests/harness/window_fixture.h"
#include "tests/harness/test_paths.h"
#include "tools/autopilot/crane_pilot.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

std::filesystem::path script_file() { return test::source_dir() / "tests" / "e2e" / "scripts" / "window_win_0_0_0.txt"; }

// Runs script lines in a headless session and keeps them, merging runs of frames.
class Recorder {
public:
    explicit Recorder(GameSession& session) : session_(session) {}

    bool run(const std::string& line) {
        auto parsed = parse_script(line + "\n", "recorder");
        if (!parsed.ok || parsed.script.commands.size() != 1) {
            ADD_FAILURE() << "not a script line: " << line << " " << parsed.error;
            return false;
        }
        const int status = session_.execute(parsed.script.commands[0], "recorder");
        if (status != 0) {
            ADD_FAILURE() << "failed: " << line;
            return false;
        }
        if (line.rfind("frames ", 0) == 0 && !lines_.empty() && lines_.back().rfind("frames ", 0) == 0)
            lines_.back() = "frames " + std::to_string(std::stoll(lines_.back().substr(7)) + std::stoll(line.substr(7)));
        else
            lines_.push_back(line);
        return true;
    }
    void note(const std::string& comment) { lines_.push_back("# " + comment); }
    // Kept as written without running (checks for the replay).
    void keep(const std::string& line) { lines_.push_back(line); }

    bool click(Vec2 at) {
        return run("pointer down " + number(at.x) + " " + number(at.y)) && run("pointer up " + number(at.x) + " " + number(at.y));
    }
    bool click(const std::string& path) {
        SceneObject* o = session_.world().find_path(path);
        if (!o || !o->active_in_hierarchy()) {
            ADD_FAILURE() << "nothing to click at " << path;
            return false;
        }
        return click(o->get_component<ui::RectBox>()->screen_rect().centre());
    }

    static std::string number(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
        return buf;
    }

    const std::vector<std::string>& lines() const { return lines_; }

private:
    GameSession& session_;
    std::vector<std::string> lines_;
};

// One pointer on the controls: the joystick, a hook button, or nothing.
enum class Held { none, stick, hook_up, hook_down };

// The recorder needs no window, but shares the suite (and so its display) with the replay.
using WindowWin = test::WindowTest;

TEST_F(WindowWin, DISABLED_RecordTheScript) {
    const test::TempFolder data("window-win-record");
    Options options;
    options.game = "bridge";
    options.headless = true;
    options.seed = 0;
    options.data_dir = data.str();
    GameSession session(options);
    ASSERT_TRUE(session.start());
    World& w = session.world();
    // As the window does: the advertisements go up on screen until closed.
    SimulatedAdService* ads = w.system<AdServiceHost>().simulated();
    ASSERT_NE(ads, nullptr);
    ads->set_overlay(std::make_unique<host::SimulatedAdScreen>(w));

    Recorder r(session);
    r.note("Written by WindowWin.DISABLED_RecordTheScript (tests/e2e/window_win_script_test.cpp).");
    r.note("Run with --seed 0: one pointer plays bridge 0, level 0 of the base location.");
    r.keep("expect scene bridge_menu");
    ASSERT_TRUE(r.run("frames 2"));
    for (const char* button : {"MenuCanvas/LocationsPanel/Location0", "MenuCanvas/BridgePanel/Bridge0",
                               "MenuCanvas/LevelsPanel/Level0"}) {
        // The menu's panels overlap where a pointer would go (the bridge list lies over
        // the locations from the start), so its buttons are pressed as the menu scripts do.
        ASSERT_TRUE(r.run(std::string("press ") + button));
        ASSERT_TRUE(r.run("frames 1"));
    }
    ASSERT_TRUE(r.run("frames 3"));
    ASSERT_EQ(w.scene_name(), "bridge_base");
    r.keep("expect scene bridge_base");

    CranePilot pilot(w);
    std::string why;
    ASSERT_TRUE(pilot.ready(why)) << why;
    InputAxes& axes = w.axes();
    Held held = Held::none;
    Vec2 stick_rest(0), stick_at(0);
    auto let_go = [&]() {
        if (held == Held::stick) r.run("pointer up " + Recorder::number(stick_at.x) + " " + Recorder::number(stick_at.y));
        if (held == Held::hook_up || held == Held::hook_down) {
            const Vec2 c = w.find_path(held == Held::hook_up ? "Controls/HookUp" : "Controls/HookDown")
                               ->get_component<ui::RectBox>()
                               ->screen_rect()
                               .centre();
            r.run("pointer up " + Recorder::number(c.x) + " " + Recorder::number(c.y));
        }
        held = Held::none;
    };

    bool started = false;
    const int limit = 60 * 600;
    int frame = 0;
    for (; frame < limit && !pilot.won(); ++frame) {
        // Up front: the advertisement's close button, the tutorial's Ok, the start button.
        if (w.find_path(host::SimulatedAdScreen::root_name)) {
            let_go();
            if (SceneObject* close = w.find_path(host::SimulatedAdScreen::close_path); close && close->active_in_hierarchy()) {
                ASSERT_TRUE(r.click(host::SimulatedAdScreen::close_path));
            }
            ASSERT_TRUE(r.run("frames 1"));
            continue;
        }
        if (SceneObject* tutor = w.find_path("UI/Tutors/Tutor0"); tutor && tutor->active_in_hierarchy()) {
            ASSERT_TRUE(r.click("UI/Tutors/Tutor0/Ok"));
            ASSERT_TRUE(r.run("frames 1"));
            continue;
        }
        if (!started) {
            ASSERT_TRUE(r.click("UI/Start"));
            started = true;
            ASSERT_TRUE(r.run("frames 1"));
            continue;
        }

        // What the autopilot wants now; the controls alone then write the axes.
        const float before[] = {axes.get("Horizontal2"), axes.get("Vertical2"), axes.get("VerticalHookPosition")};
        pilot.step();
        const float h = axes.get("Horizontal2"), v = axes.get("Vertical2"), rope = axes.get("VerticalHookPosition");
        axes.set("Horizontal2", before[0]);
        axes.set("Vertical2", before[1]);
        axes.set("VerticalHookPosition", before[2]);

        const float stick = std::max(std::abs(h), std::abs(v));
        Held want = Held::none;
        if (rope > (held == Held::hook_up ? 0.1f : 0.35f))
            want = Held::hook_up;
        else if (stick > (held == Held::stick ? 0.06f : 0.12f))
            want = Held::stick;
        else if (rope < (held == Held::hook_down ? -0.1f : -0.35f))
            want = Held::hook_down;
        if (want != held) {
            let_go();
            if (want == Held::stick) {
                stick_rest = w.find_path("Controls/SlewPad/Knob")->get_component<ui::RectBox>()->screen_rect().centre();
                stick_rest = Vec2(std::round(stick_rest.x), std::round(stick_rest.y));
                stick_at = stick_rest;
                ASSERT_TRUE(r.run("pointer down " + Recorder::number(stick_at.x) + " " + Recorder::number(stick_at.y)));
            } else if (want != Held::none) {
                const Vec2 c = w.find_path(want == Held::hook_up ? "Controls/HookUp" : "Controls/HookDown")
                                   ->get_component<ui::RectBox>()
                                   ->screen_rect()
                                   .centre();
                ASSERT_TRUE(r.run("pointer down " + Recorder::number(c.x) + " " + Recorder::number(c.y)));
            }
            held = want;
        }
        if (held == Held::stick) {
            const auto* knob = w.find_path("Controls/SlewPad/Knob");
            const float radius = knob->get_component<OnScreenJoystick>()->radius *
                                 w.find_path("Controls")->get_component<ui::Canvas>()->scale_factor();
            const Vec2 to(std::round(stick_rest.x + h * radius), std::round(stick_rest.y + v * radius));
            if (to != stick_at) {
                stick_at = to;
                ASSERT_TRUE(r.run("pointer drag " + Recorder::number(to.x) + " " + Recorder::number(to.y)));
            }
        }
        ASSERT_TRUE(r.run("frames 1"));
    }
    let_go();
    ASSERT_TRUE(pilot.won()) << "not won in " << frame << " frames: " << pilot.describe();
    r.keep("expect active UI/WinPanel");
    r.keep("expect pref LevelStars0_0_0 == 3");
    // The win's keys: the level won, the next one open, the pay.
    ASSERT_EQ(w.prefs().get_int("LevelStars0_0_0", -1), 3);
    ASSERT_EQ(w.prefs().get_int("LevelStars0_0_1", -1), 0);
    ASSERT_EQ(w.prefs().get_int("money", -1), 500);
    r.keep("expect pref LevelStars0_0_1 == 0");
    r.keep("expect pref money == 500");
    r.keep("quit");

    std::ofstream out(script_file());
    for (const auto& line : r.lines()) out << line << "\n";
    ASSERT_TRUE(out.good());
    std::printf("wrote %s: %zu lines, %d frames of play\n", script_file().c_str(), r.lines().size(), frame);
}

TEST_F(WindowWin, OnePointerWinsTheFirstLevelOfTheBaseLocation) {
    ASSERT_TRUE(std::filesystem::exists(script_file())) << "record it with WindowWin.DISABLED_RecordTheScript";
    const test::TempFolder data("window-win"), script("window-win-script");
    const test::ProcessResult r =
        test::run_crane({"--game", "bridge", "--seed", "0", "--data-dir", data.str(), "--script",
                         test::script_at_low_quality(script_file().string(), script)});
    EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    EXPECT_EQ(r.output.find("No display"), std::string::npos) << "it ran in the window";
}

}  // namespace
}  // namespace crane
