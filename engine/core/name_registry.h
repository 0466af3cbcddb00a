#pragma once
// The names the game's code and scenes agree on: virtual axes, tags and the object names
// the code looks up. Each game floor declares its own once, as constants (DeclaredName),
// so a misspelling in code does not compile; a name that arrives as text (a scene, a
// script, a string in code) is checked against the declarations and an undeclared one
// is logged as an error naming it and where it was used. Nothing is refused: the load or
// the call goes on, the name simply matches nothing.
//
// A program whose floors declared no names (the engine tested alone) has no vocabulary
// to check against, so it checks nothing. The engine's own names (the default tag, the
// main camera's tag) are declared too but do not switch checking on.
#include <cstddef>
#include <string>
#include <string_view>

namespace crane {

enum class NameKind { axis, tag, object };
// "axis", "tag", "object": the word an error line uses.
const char* name_kind_word(NameKind kind);

enum class NameOrigin { game, engine };

class NameRegistry {
public:
    static NameRegistry& instance();

    // Declarations come from static constants, before main; declaring one name twice
    // (two floors reading one axis) is fine.
    void declare(NameKind kind, std::string_view name, NameOrigin origin = NameOrigin::game);
    bool declared(NameKind kind, std::string_view name) const;
    // True once a game floor declared a name of any kind.
    bool checking() const { return checking_; }
    // Declared, or nothing to check against: what check() lets pass without a word.
    bool accepts(NameKind kind, std::string_view name) const { return !checking_ || declared(kind, name); }

    // True when the name may be used; otherwise logs "where: undeclared KIND "NAME"" and
    // returns false. Every call logs: a scene load reports each place.
    bool check(NameKind kind, std::string_view name, std::string_view where) const;
    // For calls in code: the same check, logged once per call site and name, with the
    // site written "path/file.cpp:LINE" from the source root.
    bool check_call(NameKind kind, std::string_view name, const char* file, int line) const;

    NameRegistry(const NameRegistry&) = delete;
    NameRegistry& operator=(const NameRegistry&) = delete;

private:
    NameRegistry() = default;
    struct Sets;
    Sets& sets() const;
    bool checking_ = false;
};

// "bridge/bb_hook_position.cpp:25": a compiler's file name made relative to the tree.
std::string call_site_text(const char* file, int line);

// A name declared by constructing it: define these as constants in one header per floor
// ("inline const TagName Container{"Container"};") and use them in code.
template <NameKind K>
class DeclaredName {
public:
    // Only a literal: the name is kept as a view of it.
    template <std::size_t N>
    explicit DeclaredName(const char (&text)[N], NameOrigin origin = NameOrigin::game) : text_(text, N - 1) {
        NameRegistry::instance().declare(K, text_, origin);
    }
    std::string_view text() const { return text_; }
    operator std::string_view() const { return text_; }
    std::string str() const { return std::string(text_); }
    friend bool operator==(const DeclaredName& a, std::string_view b) { return a.text_ == b; }

private:
    std::string_view text_;  // points at a literal
};

using AxisName = DeclaredName<NameKind::axis>;
using TagName = DeclaredName<NameKind::tag>;
using ObjectName = DeclaredName<NameKind::object>;

// The engine's own names.
namespace engine_names {
inline const TagName Untagged{"Untagged", NameOrigin::engine};
inline const TagName MainCamera{"MainCamera", NameOrigin::engine};
}  // namespace engine_names

}  // namespace crane
