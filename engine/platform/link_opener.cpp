/*
 * Checks links and passes them to the desktop's opener or to a launcher set by the program.
 * open_link() logs the link, checks it with is_openable_link(), then calls the launcher or
 * spawn_opener(). The launcher and the list of started children share one mutex, which is not
 * recursive, so it is released before a launcher runs. Finished children are collected on the next
 * call to open_link() or running_link_processes(), not in the background.
 */
#include "engine/platform/link_opener.h"

#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"

#if defined(__unix__) || defined(__APPLE__)
#define CRANE_LINK_SPAWN 1
#include <errno.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
// POSIX leaves the declaration of environ to the program.
extern char** environ;
#endif

namespace crane {
namespace {

struct LinkState {
    std::mutex mutex;
    LinkLauncher launcher;
#ifdef CRANE_LINK_SPAWN
    std::vector<pid_t> children;
#endif
};

LinkState& state() {
    static LinkState s;
    return s;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool starts_with_scheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        // Only the link's letters are lowered, so scheme must be given in lower case: "HTTPS:"
        // matches "https:".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

// Log lines go to terminals and files: escape every byte outside printable ASCII so a
// link cannot forge extra lines or send terminal commands, and cap the length.
std::string printable(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    const std::size_t shown = text.size() < max_link_length ? text.size() : max_link_length;
    out.reserve(shown + 16);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Backslashes are doubled so that a literal "\x0a" in a link differs from an escaped
        // newline in the log.
        if (c == '\\') {
            out += "\\\\";
        } else if (is_control(c) || c >= 0x80) {
            out += "\\x";
            // The high four bits come first: byte 0x1b is written as \x1b.
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

bool passed_to_browser(std::string_view name) {
    static constexpr std::string_view exact[] = {
        "PATH", "HOME", "USER", "LOGNAME", "SHELL", "LANG", "LANGUAGE", "TZ", "TMPDIR", "DISPLAY", "WAYLAND_DISPLAY",
        "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "DESKTOP_SESSION", "BROWSER", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
        "GNOME_DESKTOP_SESSION_ID", "http_proxy", "https_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY",
        "all_proxy", "ALL_PROXY"};
    for (std::string_view e : exact)
        if (name == e) return true;
    // Locale categories and the desktop's folders and session (XDG_RUNTIME_DIR, XDG_CURRENT_DESKTOP, ...).
    return name.starts_with("LC_") || name.starts_with("XDG_");
}

#ifdef CRANE_LINK_SPAWN
// Only our own children are waited for, so other code's child processes are untouched.
void reap_locked(LinkState& s) {
    std::erase_if(s.children, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // Zero means the child is still running, so its pid stays listed.
        if (r == 0) return false;
        // An interrupted call is tried again next time. A collected child, or one that can no
        // longer be waited for, leaves the list, as its pid may be reused.
        return !(r < 0 && errno == EINTR);
    });
}
#endif

bool spawn_opener(const std::string& url) {
#ifdef CRANE_LINK_SPAWN
#ifdef __APPLE__
    char program[] = "open";
#else
    char program[] = "xdg-open";
#endif
    // argv needs writable characters, hence the copy.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    std::vector<std::string> env_text = browser_environment(environ);
    std::vector<char*> env;
    // These pointers lead into env_text, which must not change until the spawn returns.
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    // No shell: the link is one argv entry, so its characters are never interpreted.
    const int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, env.data());
    // posix_spawnp returns the error number itself. Zero means only that the opener was started,
    // not that it managed to show the link.
    if (rc != 0) {
        Log::error(std::string("Could not start ") + program + ": " + std::generic_category().message(rc));
        return false;
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Kept so that the child can be waited for later; otherwise it would remain a zombie after
    // exiting.
    s.children.push_back(pid);
    return true;
#else
    Log::error("Opening links is not supported on this platform");
    return false;
#endif
}

}  // namespace

std::vector<std::string> browser_environment(const char* const* env) {
    std::vector<std::string> out;
    // A null env gives an empty list.
    for (; env && *env; ++env) {
        const std::string_view entry(*env);
        const auto eq = entry.find('=');
        // Skips entries with no '=' or with nothing before it, since they have no name to look up.
        if (eq == std::string_view::npos || eq == 0) continue;
        if (passed_to_browser(entry.substr(0, eq))) out.emplace_back(entry);
    }
    return out;
}

bool is_openable_link(std::string_view url, std::string* why) {
    // Sets the reason when the caller asked for one and returns false, so each check can return it
    // directly.
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (url.empty()) return refuse("the link is empty");
    if (url.size() > max_link_length) return refuse("the link is longer than 2048 characters");
    for (char c : url)
        if (is_control(static_cast<unsigned char>(c))) return refuse("the link contains a control character");
    // The opener would read a leading '-' as an option. The scheme test would refuse it too, but
    // with a less exact reason.
    if (url.front() == '-') return refuse("the link starts with '-'");
    if (!starts_with_scheme(url, "https:") && !starts_with_scheme(url, "http:") && !starts_with_scheme(url, "market:"))
        return refuse("only https:, http: and market: links are opened");
    if (why) why->clear();
    return true;
}

bool open_link(std::string_view url) {
    // Called for its side effect: children that have finished since the last link are collected
    // first.
    running_link_processes();
    // Logged before the check, so refused links appear too; printable() therefore has to cope with
    // any bytes.
    Log::info("Opening link: " + printable(url));
    std::string why;
    if (!is_openable_link(url, &why)) {
        Log::warning("Refused link: " + why);
        return false;
    }
    LinkLauncher launcher;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // Copied, so the launcher stays valid during the call even if another thread replaces it.
        launcher = s.launcher;
    }
    // Called outside the lock so a launcher may itself replace the launcher.
    const std::string text(url);
    // With no launcher set, the system's opener is used.
    const bool ok = launcher ? launcher(text) : spawn_opener(text);
    if (!ok) Log::error("Could not open link: " + printable(url));
    return ok;
}

void set_link_launcher(LinkLauncher launcher) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // An empty launcher brings back the system's opener.
    s.launcher = std::move(launcher);
}

std::size_t running_link_processes() {
#ifdef CRANE_LINK_SPAWN
    auto& s = state();
    std::lock_guard lock(s.mutex);
    reap_locked(s);
    // Counts openers started here that are still running; links handled by a custom launcher are
    // not included.
    return s.children.size();
#else
    return 0;
#endif
}

}  // namespace crane
