// Every public data member of every registered class is named in its class's table:
// as a scene field (copied when the object is instantiated) or as runtime state (left
// out of scenes and copies on purpose). A member named in neither would silently go
// missing from every copy of a template, so the tree is read for them here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/test_paths.h"

namespace fs = std::filesystem;

inline namespace CRANE_UNIT_ID {

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text without comments and string contents, so braces and semicolons in them count for nothing.
std::string strip(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (s.compare(i, 2, "/*") == 0) {
            const auto end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 1;
            out += ' ';
        } else if (s[i] == '"' || s[i] == '\'') {
            const char q = s[i];
            out += q;
            for (++i; i < s.size() && s[i] != q; ++i)
                if (s[i] == '\\') ++i;
            out += q;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The text between the brace at or after `from` and its match.
std::string braced(const std::string& s, std::size_t from, std::size_t* end = nullptr) {
    const auto open = s.find('{', from);
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{') ++depth;
        else if (s[i] == '}' && --depth == 0) {
            if (end) *end = i;
            return s.substr(open + 1, i - open - 1);
        }
    }
    return {};
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// One declaration at class level: the member's name, or "" when it declares no data member.
std::string member_name(std::string decl) {
    static const std::regex skipped(R"(^(static|using|friend|typedef|template|enum|struct|class|union|constexpr|virtual|explicit|operator)\b)");
    decl = trim(decl);
    if (decl.empty() || std::regex_search(decl, skipped)) return {};
    // Template arguments may hold parentheses (std::function<void(int)>): drop them first.
    std::string flat;
    int angle = 0;
    for (char ch : decl) {
        if (ch == '<') ++angle;
        else if (ch == '>') --angle;
        else if (angle == 0) flat += ch;
    }
    const auto init = flat.find_first_of("={");
    const std::string declarator = trim(flat.substr(0, init));
    if (declarator.find('(') != std::string::npos || declarator.find("operator") != std::string::npos) return {};
    static const std::regex name(R"((\w+)\s*(\[[^\]]*\])?$)");
    std::smatch m;
    if (!std::regex_search(declarator, m, name) || declarator == m[1].str()) return {};
    return m[1].str();
}

}  // namespace

namespace crane::test {

// The public data members of a class body (`struct` bodies start public).
std::vector<std::string> public_members(const std::string& body, bool starts_public) {
    std::vector<std::string> out;
    bool pub = starts_public;
    std::string stmt;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char ch = body[i];
        if (ch == ':' && (i + 1 >= body.size() || body[i + 1] != ':') && (i == 0 || body[i - 1] != ':')) {
            const std::string t = trim(stmt);
            if (t == "public" || t == "private" || t == "protected") {
                pub = t == "public";
                stmt.clear();
                continue;
            }
        }
        if (ch == '{') {
            static const std::regex type_start(R"(^\s*(enum|struct|class|union)\b)");
            std::string flat;
            int angle = 0;
            for (char c : stmt) {
                if (c == '<') ++angle;
                else if (c == '>') --angle;
                else if (angle == 0) flat += c;
            }
            const auto paren = flat.find('(');
            const auto eq = flat.find('=');
            const bool is_function = paren != std::string::npos && (eq == std::string::npos || paren < eq);
            std::size_t end = i;
            const std::string inner = braced(body, i, &end);
            if (is_function || std::regex_search(stmt, type_start)) {
                // A function body or a nested type: nothing of it is this class's member.
                i = end;
                stmt.clear();
                continue;
            }
            stmt += "{" + inner + "}";  // a brace initialiser
            i = end;
            continue;
        }
        if (ch == ';') {
            if (pub)
                if (std::string n = member_name(stmt); !n.empty()) out.push_back(n);
            stmt.clear();
            continue;
        }
        stmt += ch;
    }
    return out;
}

struct MissingMember {
    std::string cls, member, file;
};

// Registered classes (CRANE_CLASS) of the given sources whose public data members are
// named in neither a field nor a state of their describe(); sources are path -> text.
// A class whose definition is not found comes back with an empty member name.
std::vector<MissingMember> members_left_out(const std::map<std::string, std::string>& sources, std::size_t* checked = nullptr) {
    std::map<std::string, std::string> text;
    for (const auto& [path, s] : sources) text[path] = strip(s);
    std::set<std::string> classes;
    const std::regex registered(R"(CRANE_CLASS(?:_NAMED)?\(\s*([\w:]+))");
    for (const auto& [path, s] : text)
        for (std::sregex_iterator it(s.begin(), s.end(), registered), e; it != e; ++it) {
            const std::string full = (*it)[1].str();
            if (full == "T") continue;  // the macro's own definition
            classes.insert(full.substr(full.rfind(':') == std::string::npos ? 0 : full.rfind(':') + 1));
        }
    std::vector<MissingMember> missing;
    for (const auto& cls : classes) {
        const std::regex definition(R"(\b(class|struct)\s+)" + cls + R"(\b(\s+final)?\s*(:[^;{]*)?\{)");
        const std::regex describe(R"(\bvoid\s+(\w+::)?describe\s*\(\s*ClassBuilder<\s*)" + cls + R"(\s*>\s*&\s*\w*\s*\)\s*\{)");
        std::string def_file, body, table;
        bool starts_public = false, found = false;
        for (const auto& [path, s] : text) {
            if (s.find(cls) == std::string::npos) continue;  // the regexes are slow
            std::smatch m;
            if (!found && (s.find("class " + cls) != std::string::npos || s.find("struct " + cls) != std::string::npos) &&
                std::regex_search(s, m, definition)) {
                def_file = path;
                found = true;
                starts_public = m[1].str() == "struct";
                body = braced(s, static_cast<std::size_t>(m.position(0)));
            }
            if (s.find("ClassBuilder<" + cls) != std::string::npos && std::regex_search(s, m, describe)) table += braced(s, static_cast<std::size_t>(m.position(0)));
        }
        if (!found) {
            missing.push_back({cls, "", ""});
            continue;
        }
        if (checked) ++*checked;
        std::set<std::string> named;
        const std::regex member_ref(R"(&\s*[\w:]+::(\w+))");
        for (std::sregex_iterator it(table.begin(), table.end(), member_ref), e; it != e; ++it) named.insert((*it)[1].str());
        for (const auto& member : public_members(body, starts_public))
            if (!named.count(member)) missing.push_back({cls, member, def_file});
    }
    return missing;
}

inline namespace CRANE_UNIT_ID {

std::map<std::string, std::string> read_sources(const fs::path& root, std::initializer_list<const char*> tops) {
    std::map<std::string, std::string> out;
    for (const char* top : tops) {
        if (!fs::exists(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                out[fs::relative(e.path(), root).generic_string()] = read_text(e.path());
        }
    }
    return out;
}

TEST(FieldTables, MembersOfADeclarationAreFound) {
    struct Case {
        const char* body;
        bool starts_public;
        std::vector<std::string> members;
    } cases[] = {
        {"float a = 1; std::string b; private: int c;", true, {"a", "b"}},
        {"int hidden; public: Handle<X> target; std::vector<float> list{1, 2};", false, {"target", "list"}},
        {"void f(int x = 3) { g(); } void h();", true, {}},
        {"void f(); static int shared; using V = int; int g() const { return 1; } bool on = true;", true, {"on"}},
        {"std::function<void(int)> done; std::array<float, 3> xs = {1, 2, 3}; Vec3 p{0, 1, 0};", true, {"done", "xs", "p"}},
        {"struct Inner { int x; }; enum class E { a, b }; E mode = E::a; Inner in;", true, {"mode", "in"}},
        {"protected: int p; public: static void describe(ClassBuilder<C>& c) { c.field(\"a\", &C::a); } float a;",
         true, {"a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(public_members(c.body, c.starts_public), c.members) << c.body;
}

TEST(FieldTables, AMemberLeftOutOfTheTableIsNamed) {
    const auto fixture = fs::path(CRANE_SOURCE_DIR) / "tests/fixtures/field_tables";
    const auto missing = members_left_out(read_sources(fixture, {"."}));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].cls, "ForgetfulLamp");
    EXPECT_EQ(missing[0].member, "flicker");
}

TEST(FieldTables, EveryPublicMemberOfEveryRegisteredClassIsInItsTable) {
    const auto sources = read_sources(source_dir(), {"engine", "bridge", "ads", "yard", "menus", "promo"});
    ASSERT_GT(sources.size(), 100u) << "the tree was not found under " << source_dir();
    std::size_t checked = 0;
    for (const auto& m : members_left_out(sources, &checked))
        if (m.member.empty())
            ADD_FAILURE() << m.cls << " is registered but its class definition was not found in a header";
        else
            ADD_FAILURE() << m.file << ": " << m.cls << "::" << m.member
                      << " is in neither a field nor a state of " << m.cls
                      << "::describe(); a copy of the object would not carry it";
    EXPECT_GT(checked, 80u) << "the engine's and the game's classes";
}

}  // namespace
}  // namespace crane::test
