#pragma once
// One run of the game: profile, preference store, the first scene, the frame loop and,
// when given, the automation script that drives it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/script.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

class GameSession {
public:
    explicit GameSession(Options options);
    ~GameSession();

    // Exit status: 0 done, 1 a failed expectation, 2 bad input (game, scene, script).
    int run();

    World& world() { return *world_; }
    // Loads the profile and the first scene; false (with the message logged) on bad input.
    bool start();
    // One frame: the window's driver when one is set (events, world, drawing), else a
    // plain fixed frame of the world.
    void frame();
    double frame_seconds() const { return frame_seconds_; }
    void set_frame_driver(std::function<void()> driver) { frame_driver_ = std::move(driver); }
    const Options& options() const { return options_; }

    // One script command; returns 0 to go on, or an exit status to stop with.
    int execute(const ScriptCommand& command, const std::string& file);

private:
    int run_script(const Script& script);
    int fail_expectation(const ScriptCommand& c, const std::string& file, const std::string& why);

    Options options_;
    std::unique_ptr<World> world_;
    // Kept only for scripts ("expect log"): a long run without one would pile up every line.
    std::optional<LogCapture> log_;
    std::size_t log_mark_ = 0;  // "expect log" looks at lines from here on
    double frame_seconds_ = 1.0 / 60.0;
    bool quit_ = false;
    std::function<void()> frame_driver_;
};

// Resolves a game name to the asset folder of the source tree or of an installed build.
std::filesystem::path default_assets_dir();

}  // namespace crane
