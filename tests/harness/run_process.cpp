/*
 * Starts a program with posix_spawn, gathers its output through a pipe and then collects its exit
 * status. run_crane() does the same for the built game, and the other two functions prepare a
 * script for such a run and pick the complaints out of its output.
 */
#include "tests/harness/run_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/harness/test_paths.h"

extern char** environ;

namespace crane::test {

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args) {
    ProcessResult r;
    int fds[2];
    // A run that never started keeps the status of -1.
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, which therefore must be complete by now and
    // outlive the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent has to drop its own write end, or the read loop below would never see the end of
    // the output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        r.output = "cannot start " + program;
        return r;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int st = 0;
    // Waits only after the pipe is drained: a child blocked on a full pipe would never exit.
    waitpid(pid, &st, 0);
    // A child killed by signal 9 gives 128 + 9 = 137.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

ProcessResult run_crane(const std::vector<std::string>& args) { return run_process(crane_binary().string(), args); }

std::string script_at_low_quality(const std::string& script, const TempFolder& into) {
    const std::string copy = (into / "script.txt").string();
    std::ifstream in(script);
    std::ofstream out(copy);
    out << "pref set GraphicsQuality 0\n" << in.rdbuf();
    // Empty when the script can't be opened or has nothing in it, since copying no characters also
    // marks the output stream as failed.
    return in && out ? copy : std::string{};
}

std::string complaint_lines(const std::string& output) {
    std::string s;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if ((line.rfind("[error]", 0) == 0 || line.rfind("[warning]", 0) == 0) &&
            line.find("Loaded Level: ") == std::string::npos)
            s += line + "\n";
    return s;
}

}  // namespace crane::test
