// The soak: every scene of a game for an hour of game time each, headless, a minute at a
// time in turn, under random axes, pointer strokes and button presses, with an autopilot
// level after each round for bridge games. No crash, no error logged, memory flat from
// the first round to the last.
//
// Long, so it runs only when asked: ./crane soak (CRANE_SOAK=1). CRANE_SOAK_SECONDS sets
// the game time per scene (3600 by default).
// Prints RESULT lines: peak memory in the first round and in the last, the longest frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "app/game_session.h"
#include "app/script_controls.h"
#include "engine/core/scene_object.h"
#include "engine/platform/link_opener.h"
#include "engine/ui/button.h"
#include "tests/harness/run_process.h"
#ifdef CRANE_HAS_AUTOPILOT
#include "tools/autopilot/autopilot.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define CRANE_SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRANE_SOAK_UNDER_ASAN 1
#endif
#endif

namespace crane {
inline namespace CRANE_UNIT_ID {

// Resident memory now, in MiB.
double resident_mib() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

void collect_buttons(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.active_in_hierarchy()) return;
    if (o.get_component<ui::Button>()) out.push_back(&o);
    for (const auto& ch : o.children()) collect_buttons(*ch, out);
}

class Soak : public ::testing::TestWithParam<const char*> {};

TEST_P(Soak, EverySceneUnderRandomInputForAnHourOfGameTime) {
    if (!std::getenv("CRANE_SOAK")) GTEST_SKIP() << "long: run with ./crane soak (CRANE_SOAK=1)";
    const char* env_seconds = std::getenv("CRANE_SOAK_SECONDS");
    const double seconds_per_scene = env_seconds ? std::strtod(env_seconds, nullptr) : 3600.0;
    const std::string game = GetParam();
    // Counted, not kept: an hour of lines would weigh on the memory measured.
    std::size_t errors = 0;
    std::vector<std::string> first_errors;
    const int sink = Log::add_sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::error && errors++ < 10) first_errors.emplace_back(text);
    });
    Log::set_console(false);
    // A press may reach a store link: nothing starts a browser here.
    set_link_launcher([](const std::string&) { return true; });

    const test::TempFolder data("soak-" + game);
    Options o;
    o.game = game;
    o.headless = true;
    o.seed = 7;
    o.data_dir = data.str();
    GameSession session(o);
    ASSERT_TRUE(session.start());
    World& w = session.world();
    const int scene_count = static_cast<int>(w.profile().scenes.size());
    const double game_seconds = seconds_per_scene * scene_count;

    const double dt = session.frame_seconds();
    long long frames = 0;
    double longest_ms = 0, peak_round = 0, peak_start = 0, peak_end = 0;
    bool quit_early = false;
    // Every frame, the autopilot's too, goes through here to be timed and weighed.
    session.set_frame_driver([&] {
        const auto t0 = std::chrono::steady_clock::now();
        w.run_frame(dt);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (frames > 0) longest_ms = std::max(longest_ms, ms);  // the first frame loads the first scene
        ++frames;
        if (frames % 60 == 0) peak_round = std::max(peak_round, resident_mib());
    });
    auto game_time = [&] { return static_cast<double>(frames) * dt; };

    std::mt19937 rng(20261224);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const char* axes[] = {"Horizontal2", "Vertical2", "VerticalHookPosition", "Moving", "Horizontal", "Vertical"};
    const bool bridge_game = game.rfind("bridge", 0) == 0;
    int rounds = 0, visits = 0, presses = 0, autopilot_levels = 0, autopilot_won = 0;

    while (game_time() < game_seconds && !w.quit_requested()) {
        peak_round = 0;
        for (int scene = 0; scene < scene_count && game_time() < game_seconds; ++scene) {
            w.load_scene(scene);
            session.frame();
            ++visits;
            // A minute of random play per visit; presses may move on to another scene.
            const double until = game_time() + 60;
            bool down = false;
            while (game_time() < until && game_time() < game_seconds && !w.quit_requested()) {
                const double roll = uniform(0, 1);
                if (roll < 0.05) {
                    w.axes().set(axes[rng() % std::size(axes)], static_cast<float>(uniform(-1, 1)));
                } else if (roll < 0.08) {
                    const Vec2 at(static_cast<float>(uniform(0, w.screen_width())),
                                  static_cast<float>(uniform(0, w.screen_height())));
                    const char* phase = !down ? "down" : uniform(0, 1) < 0.8 ? "drag" : "up";
                    script_pointer(w, phase, at);
                    down = std::string(phase) != "up";
                } else if (roll < 0.082) {
                    std::vector<SceneObject*> buttons;
                    for (const auto& r : w.roots()) collect_buttons(*r, buttons);
                    if (!buttons.empty()) {
                        script_press(w, *buttons[rng() % buttons.size()]);
                        ++presses;
                    }
                }
                session.frame();
            }
            if (down) script_pointer(w, "up", Vec2(0, 0));
            for (const char* a : axes) w.axes().set(a, 0);
        }
#ifdef CRANE_HAS_AUTOPILOT
        if (bridge_game && game_time() < game_seconds) {
            const std::string level =
                std::to_string(rng() % 3) + ":" + std::to_string(rng() % 3) + ":" + std::to_string(rng() % 3);
            ++autopilot_levels;
            if (run_autopilot({w, [&] { session.frame(); }, session.frame_seconds()}, level) == 0) ++autopilot_won;
        }
#endif
        if (rounds++ == 0) peak_start = peak_round;
        peak_end = peak_round;
    }
    quit_early = w.quit_requested() && game_time() < game_seconds;

    Log::remove_sink(sink);
    for (const auto& e : first_errors) std::printf("error logged: %s\n", e.c_str());
    std::printf("soak %s: %.0f s of game time in %d rounds, %lld frames, %d scene visits, %d presses, "
                "%d of %d autopilot levels won, %zu errors logged\n",
                game.c_str(), game_time(), rounds, frames, visits, presses, autopilot_won, autopilot_levels, errors);
    std::printf("RESULT soak_%s_peak_memory_start %.1f MiB\n", game.c_str(), peak_start);
    std::printf("RESULT soak_%s_peak_memory_end %.1f MiB\n", game.c_str(), peak_end);
    std::printf("RESULT soak_%s_longest_frame %.2f ms\n", game.c_str(), longest_ms);
    std::fflush(stdout);
    EXPECT_FALSE(quit_early) << "the game asked to quit after " << game_time() << " s";
    EXPECT_GE(game_time(), game_seconds);
    EXPECT_EQ(errors, 0u);
#ifdef CRANE_SOAK_UNDER_ASAN
    // AddressSanitizer holds freed memory back in quarantine, so resident memory rises anyway.
    std::printf("memory not compared under AddressSanitizer\n");
#else
    // Flat: what the last round holds is what the first held, give or take the allocator.
    EXPECT_LE(peak_end, peak_start * 1.15 + 16) << "memory grew from " << peak_start << " to " << peak_end << " MiB";
#endif
}

INSTANTIATE_TEST_SUITE_P(Games, Soak, ::testing::Values("bridge", "bridge-classic", "yard", "yard-classic"),
                         [](const auto& param) {
                             std::string n = param.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
}  // namespace crane
