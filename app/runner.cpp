/*
 * Parses the arguments after the program name and runs one session with the resulting options. A
 * bad command line ends with status 2 before any session exists.
 */
#include "app/runner.h"

#include <cstdio>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"

namespace crane {

int run_game(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parse_command_line(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "crane: %s\n%s", parsed.error.c_str(), usage_text());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    GameSession session(std::move(parsed.options));
    return session.run();
}

}  // namespace crane
