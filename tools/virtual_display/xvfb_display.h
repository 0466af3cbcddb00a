#pragma once
// A virtual X display for the window tests, the render benchmark and the card renderer:
// Xvfb started on a free display number (it picks one itself and reports it), stopped on
// destruction. Header-only so the benchmark programs can use it as well.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace crane::test {

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    ~XvfbDisplay() { stop(); }

    // The Xvfb program on PATH, or empty.
    static std::string program() {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= dirs.size()) {
            const std::size_t end = dirs.find(':', start);
            const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const std::filesystem::path p = std::filesystem::path(dir.empty() ? "." : dir) / "Xvfb";
            if (::access(p.c_str(), X_OK) == 0) return p.string();
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return {};
    }

    // Starts it and points DISPLAY at it; fails with the reason.
    Result start(const std::string& screen = "1280x720x24") {
        const std::string xvfb = program();
        if (xvfb.empty()) return Result::failure("Xvfb is not installed");
        int fds[2];
        if (::pipe(fds) != 0) return Result::failure("pipe failed");
        const pid_t pid = ::fork();
        if (pid < 0) return Result::failure("fork failed");
        if (pid == 0) {
            // Goes when the test program goes, even if it crashes.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            const std::string screen_arg = screen;
            std::vector<const char*> argv = {xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                                             screen_arg.c_str(), "-nolisten", "tcp", "-noreset", nullptr};
            ::execv(xvfb.c_str(), const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
        ::close(fds[1]);
        pid_ = pid;
        // Xvfb writes the display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        for (int waited = 0; waited < 10000 && number.find('\n') == std::string::npos;) {
            if (::poll(&p, 1, 100) > 0) {
                char buf[16];
                const ssize_t n = ::read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                number.append(buf, static_cast<std::size_t>(n));
            } else {
                waited += 100;
            }
        }
        ::close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            stop();
            return Result::failure("Xvfb did not report a display");
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        ::setenv("DISPLAY", display_.c_str(), 1);
        return Result::success();
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Mesa's software renderer, no sound device: the same pictures on every machine.
// Its drawing threads match the cores this process may run on (it counts the machine's
// otherwise), so window runs pinned to a few cores do not crowd them.
inline void use_software_rendering() {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    cpu_set_t cpus;
    if (std::getenv("LP_NUM_THREADS") == nullptr && ::sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        ::setenv("LP_NUM_THREADS", std::to_string(CPU_COUNT(&cpus)).c_str(), 1);
}

}  // namespace crane::test
