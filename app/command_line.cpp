/*
 * Turns the argument list into Options in one pass from left to right and stops at the first bad
 * argument, leaving the reason in error. Rules that span several options are checked after the
 * loop, once all have been seen. Durations go through the same readers that script commands use,
 * so both accept the same numbers. console_log_level then works on the finished options.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>

#include "app/script.h"

namespace crane {

// Kept by hand: an option added to parse_command_line has to be added here too.
const char* usage_text() {
    return "usage: crane --game NAME|PROFILE.json [--headless] [--frames N | --seconds S] [--script FILE]\n"
           "             [--data-dir DIR] [--development] [--seed N] [--autopilot all|L:B:V]\n"
           "             [--screenshot FILE] [--log error|warn|info]\n";
}

namespace {
// Accepts s only if the whole of it is a number in T's range: "12" passes, "12x" stops short of
// the end, and an empty or overflowing string gives an error code.
template <class T>
bool parse_number(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}
}  // namespace

ParsedOptions parse_command_line(const std::vector<std::string>& args) {
    ParsedOptions r;
    Options& o = r.options;
    auto fail = [&](std::string msg) {
        r.ok = false;
        r.error = std::move(msg);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it again as an option; false when the list has ended.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--game") {
            if (!value(o.game)) return fail("--game needs a name or a profile file");
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v) || !parse_frame_count(v, n))
                return fail("--frames needs a whole number of frames, at most " + std::to_string(max_run_frames));
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !parse_run_seconds(v, s))
                return fail("--seconds needs a number of seconds, at most " + std::to_string(max_run_frames / 60));
            o.seconds = s;
        } else if (a == "--script") {
            if (!value(o.script)) return fail("--script needs a file");
        } else if (a == "--data-dir") {
            if (!value(o.data_dir) || o.data_dir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--development") {
            o.development = true;
        } else if (a == "--seed") {
            unsigned long long n = 0;
            if (!value(v) || !parse_number(v, n)) return fail("--seed needs a whole number");
            o.seed = n;
        } else if (a == "--autopilot") {
            if (!value(o.autopilot) || o.autopilot.empty()) return fail("--autopilot needs \"all\" or LOCATION:BRIDGE:LEVEL");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file");
        } else if (a == "--log") {
            if (!value(v)) return fail("--log needs error, warn or info");
            if (v == "error")
                o.log_level = LogLevel::error;
            else if (v == "warn")
                o.log_level = LogLevel::warning;
            else if (v == "info")
                o.log_level = LogLevel::info;
            else
                return fail("--log takes error, warn or info, not \"" + v + "\"");
        } else if (a.rfind("--", 0) == 0) {
            return fail("unknown option \"" + a + "\"");
        } else {
            return fail("unexpected argument \"" + a + "\"");
        }
    }
    // Tests whether each was given, not its value, so a zero would count as given.
    if (o.frames && o.seconds) return fail("give --frames or --seconds, not both");
    // Waits until after the loop so that --help works without --game wherever it stands.
    if (!o.help && o.game.empty()) return fail("--game is required");
    r.ok = true;
    return r;
}

// An explicit --log wins. Otherwise --headless alone gives info, while --headless with --autopilot
// all gives warning; an autopilot run stays at warning even with a script.
LogLevel console_log_level(const Options& options) {
    if (options.log_level) return *options.log_level;
    const bool asked_for_detail = (options.headless || !options.script.empty()) && options.autopilot.empty();
    return asked_for_detail ? LogLevel::info : LogLevel::warning;
}

}  // namespace crane
