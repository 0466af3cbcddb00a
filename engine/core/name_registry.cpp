/*
 * Keeps the agreed names in one set per kind and turns the use of an undeclared one into an error
 * line. Declarations fill the sets; both checks ask accepts() first, which passes everything until
 * a game name has been declared. The declared sets have no lock, so declaring has to be over
 * before other threads ask; the list of reported call sites has its own.
 */
#include "engine/core/name_registry.h"

#include <array>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/core/log.h"

namespace crane {

// The array is indexed by NameKind's value, so a fourth kind needs a longer one. std::less<> lets
// find() take a string_view without building a string.
struct NameRegistry::Sets {
    std::array<std::set<std::string, std::less<>>, 3> declared;
    // Call sites already reported: a fault in code is told once, not every frame.
    std::mutex reported_mutex;
    std::set<std::tuple<const char*, int, NameKind, std::string>> reported;
};

const char* name_kind_word(NameKind kind) {
    switch (kind) {
        case NameKind::axis: return "axis";
        case NameKind::tag: return "tag";
        case NameKind::object: return "object";
    }
    return "name";
}

NameRegistry& NameRegistry::instance() {
    static NameRegistry registry;
    return registry;
}

NameRegistry::Sets& NameRegistry::sets() const {
    // Built on first use, because constants in other files declare names before main.
    static Sets s;
    return s;
}

void NameRegistry::declare(NameKind kind, std::string_view name, NameOrigin origin) {
    sets().declared[static_cast<std::size_t>(kind)].emplace(name);
    if (origin == NameOrigin::game) checking_ = true;
}

bool NameRegistry::declared(NameKind kind, std::string_view name) const {
    const auto& set = sets().declared[static_cast<std::size_t>(kind)];
    return set.find(name) != set.end();
}

bool NameRegistry::check(NameKind kind, std::string_view name, std::string_view where) const {
    if (accepts(kind, name)) return true;
    Log::error(std::string(where) + ": undeclared " + name_kind_word(kind) + " \"" + std::string(name) + "\"");
    return false;
}

bool NameRegistry::check_call(NameKind kind, std::string_view name, const char* file, int line) const {
    if (accepts(kind, name)) return true;
    Sets& s = sets();
    {
        // The lock covers only the insert, which also tells whether the site is new; it is
        // released before check() logs.
        std::lock_guard lock(s.reported_mutex);
        if (!s.reported.emplace(file, line, kind, std::string(name)).second) return false;
    }
    return check(kind, name, call_site_text(file, line));
}

// With __FILE__ as "/w/engine/core/name_registry.cpp" the root is "/w/", so "/w/bridge/a.cpp" at
// 25 gives "bridge/a.cpp:25".
std::string call_site_text(const char* file, int line) {
    // This file's own name tells where the tree starts in the compiler's file names.
    static const std::string_view root = [] {
        const std::string_view self = __FILE__;
        const std::string_view tail = "engine/core/name_registry.cpp";
        return self.size() >= tail.size() && self.substr(self.size() - tail.size()) == tail
                   ? self.substr(0, self.size() - tail.size())
                   : std::string_view{};
    }();
    std::string_view f = file ? file : "?";
    if (!root.empty() && f.substr(0, root.size()) == root) f.remove_prefix(root.size());
#ifdef CRANE_SOURCE_ROOT
    // Files compiled a few to a unit are named from the root of the tree.
    else if (const std::string_view tree = CRANE_SOURCE_ROOT; f.substr(0, tree.size()) == tree)
        f.remove_prefix(tree.size());
#endif
    return std::string(f) + ":" + std::to_string(line);
}

}  // namespace crane
