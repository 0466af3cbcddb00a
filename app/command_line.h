#pragma once
// crane --game NAME|PROFILE.json [--headless] [--frames N | --seconds S] [--script FILE]
//       [--data-dir DIR] [--development] [--seed N] [--autopilot all|L:B:V] [--screenshot FILE]
//       [--log error|warn|info]
#include <optional>

#include "engine/core/log.h"
#include "engine/core/result.h"
#include <string>
#include <vector>

namespace crane {

struct Options {
    std::string game;
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string script;
    std::string data_dir;
    bool development = false;
    std::optional<unsigned long long> seed;
    std::string autopilot;  // "all" or "L:B:V"
    std::string screenshot;
    // Least weighty log line written to standard error; unset: console_log_level decides.
    std::optional<LogLevel> log_level;
    bool help = false;
};

struct ParsedOptions : Result {
    Options options;
};

ParsedOptions parse_command_line(const std::vector<std::string>& args);
// The least weighty line standard error shows when --log does not say: information
// lines for a headless or scripted run; warnings and errors for a player, and for an
// autopilot run, whose own lines a level say what happened.
LogLevel console_log_level(const Options& options);
const char* usage_text();

}  // namespace crane
