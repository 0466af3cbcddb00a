#pragma once
// Opens web and store links in the player's browser. Links often come from outside
// (ad networks, downloaded promo data), so only a narrow, checked form is handed on.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace crane {

inline constexpr std::size_t max_link_length = 2048;

// Accepts https:, http: and market: links (scheme in any case) of at most
// max_link_length bytes with no control characters. On refusal, *why says which rule.
bool is_openable_link(std::string_view url, std::string* why = nullptr);

// Logs the request, checks it, and hands an accepted link to the launcher without
// waiting for it. False when refused or when the launcher fails.
bool open_link(std::string_view url);

// Receives the accepted link exactly as given. nullptr restores the default, which
// starts the desktop's opener (xdg-open) with the link as its only argument.
using LinkLauncher = std::function<bool(const std::string&)>;
void set_link_launcher(LinkLauncher launcher);

// The environment the opener is started with: of env (NAME=VALUE entries), only what a
// desktop opener and a browser need (display, session bus, locale, home, path, proxies);
// the game's own settings and secrets stay behind.
std::vector<std::string> browser_environment(const char* const* env);

// Collects opener processes that have exited and returns how many still run.
std::size_t running_link_processes();

}  // namespace crane
