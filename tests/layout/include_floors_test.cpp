// Every quoted include of the tree against the floors the build declares: a floor, of
// the engine or of the game, includes only itself and the floors beneath it, and no
// folder reaches back into one that reaches it (no loops, no file including itself round
// about). The floors are read from the list CMake writes, so the link rules and this
// check cannot drift apart. The build refuses a wrong include of a floor's own files
// before it compiles; this also covers the folders outside the floors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/test_paths.h"

namespace fs = std::filesystem;

inline namespace CRANE_UNIT_ID {

struct Floor {
    std::vector<std::string> dirs;
    std::set<std::string> reachable;  // itself and everything beneath
};

struct Tree {
    std::map<std::string, Floor> floors;
    // file -> the files it includes (paths from the source root)
    std::map<std::string, std::vector<std::string>> includes;
};

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "name: dir dir | below below" per line.
std::map<std::string, Floor> read_floors(const fs::path& file) {
    std::map<std::string, Floor> floors;
    std::map<std::string, std::vector<std::string>> below;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        const auto bar = line.find('|');
        if (colon == std::string::npos || bar == std::string::npos) continue;
        const std::string name = line.substr(0, colon);
        floors[name].dirs = words(line.substr(colon + 1, bar - colon - 1));
        below[name] = words(line.substr(bar + 1));
    }
    std::function<void(const std::string&, std::set<std::string>&)> reach = [&](const std::string& f,
                                                                              std::set<std::string>& out) {
        if (!out.insert(f).second) return;
        for (const auto& b : below[f]) reach(b, out);
    };
    for (auto& [name, floor] : floors) reach(name, floor.reachable);
    return floors;
}

Tree read_tree() {
    Tree t;
    t.floors = read_floors(CRANE_FLOORS_FILE);
    const fs::path root = crane::test::source_dir();
    const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const char* top : {"engine", "bridge", "ads", "yard", "menus", "promo", "app", "tools", "bench", "tests"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string file = fs::relative(e.path(), root).generic_string();
            auto& list = t.includes[file];
            std::ifstream in(e.path());
            std::smatch m;
            for (std::string line; std::getline(in, line);)
                if (std::regex_search(line, m, include_line) && fs::exists(root / m[1].str()))
                    list.push_back(m[1].str());
        }
    }
    return t;
}

bool under(const std::string& file, const std::string& dir) {
    return file.size() > dir.size() && file.compare(0, dir.size(), dir) == 0 && file[dir.size()] == '/';
}

// The floor a file belongs to, or "" outside every floor.
std::string floor_of(const Tree& t, const std::string& file) {
    for (const auto& [name, floor] : t.floors)
        for (const auto& d : floor.dirs)
            if (under(file, d)) return name;
    return {};
}

// The folder a file counts in for loops: engine/core, tools/autopilot, bridge, tests.
std::string folder_of(const std::string& file) {
    const auto a = file.find('/');
    const std::string top = file.substr(0, a);
    if (top == "engine" || top == "tools") {
        const auto b = file.find('/', a + 1);
        return file.substr(0, b);
    }
    return top;
}

const Tree& tree() {
    static const Tree t = read_tree();
    return t;
}

TEST(IncludeFloors, TheFloorListIsThere) {
    const Tree& t = tree();
    ASSERT_TRUE(t.floors.count("core")) << "no floor list at " << CRANE_FLOORS_FILE;
    EXPECT_GT(t.includes.size(), 100u) << "the tree was not found under " << crane::test::source_dir();
    // The engine's own folders are all floors of their own.
    for (const auto& e : fs::directory_iterator(crane::test::source_dir() / "engine"))
        if (e.is_directory()) {
            EXPECT_TRUE(t.floors.count(e.path().filename().string())) << e.path();
        }
}

TEST(IncludeFloors, NoFloorIncludesFromAbove) {
    const Tree& t = tree();
    for (const auto& [file, list] : t.includes) {
        const std::string from = floor_of(t, file);
        if (from.empty()) continue;
        const auto& reachable = t.floors.at(from).reachable;
        for (const auto& inc : list) {
            const std::string to = floor_of(t, inc);
            if (to.empty())
                ADD_FAILURE() << file << " (floor " << from << ") includes " << inc << ", which is on no floor";
            else if (!reachable.count(to))
                ADD_FAILURE() << file << " (floor " << from << ") includes " << inc << " from floor " << to
                              << ", which " << from << " does not stand on";
        }
    }
}

// Outside the floors: the front door may use everything built, the benchmarks that and
// the front door, only tests reach into tests.
TEST(IncludeFloors, OnlyTestsIncludeTests) {
    const Tree& t = tree();
    for (const auto& [file, list] : t.includes) {
        if (under(file, "tests")) continue;
        for (const auto& inc : list) {
            if (under(inc, "tests")) ADD_FAILURE() << file << " includes " << inc << " from the tests";
            if (under(inc, "bench") && !under(file, "bench")) ADD_FAILURE() << file << " includes " << inc;
            if (under(inc, "app") && !under(file, "app") && !under(file, "bench"))
                ADD_FAILURE() << file << " includes " << inc << " from the front door";
        }
    }
}

// Depth first over a graph; returns one loop as "a -> b -> a", or "".
std::string find_loop(const std::map<std::string, std::set<std::string>>& graph) {
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<std::string> path;
    std::string loop;
    std::function<bool(const std::string&)> visit = [&](const std::string& n) {
        state[n] = 1;
        path.push_back(n);
        if (auto it = graph.find(n); it != graph.end())
            for (const auto& m : it->second) {
                if (state[m] == 1) {
                    auto start = std::find(path.begin(), path.end(), m);
                    for (auto p = start; p != path.end(); ++p) loop += *p + " -> ";
                    loop += m;
                    return true;
                }
                if (state[m] == 0 && visit(m)) return true;
            }
        path.pop_back();
        state[n] = 2;
        return false;
    };
    for (const auto& [n, _] : graph)
        if (state[n] == 0 && visit(n)) return loop;
    return {};
}

TEST(IncludeFloors, NoFolderLoop) {
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& [file, list] : tree().includes)
        for (const auto& inc : list)
            if (folder_of(inc) != folder_of(file)) graph[folder_of(file)].insert(folder_of(inc));
    EXPECT_EQ(find_loop(graph), "");
}

TEST(IncludeFloors, NoFileLoop) {
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& [file, list] : tree().includes)
        for (const auto& inc : list) graph[file].insert(inc);
    EXPECT_EQ(find_loop(graph), "");
}

// The check itself, on a small made-up graph.
TEST(IncludeFloors, FindsALoop) {
    EXPECT_EQ(find_loop({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), "a -> b -> c -> a");
    EXPECT_EQ(find_loop({{"a", {"b", "c"}}, {"b", {"c"}}}), "");
}

}  // namespace
