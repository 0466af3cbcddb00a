#pragma once
#include <filesystem>
#include <string>

namespace crane::test {
inline std::filesystem::path source_dir() { return CRANE_SOURCE_DIR; }
// An automation script of the fixtures, by file name.
inline std::string script_fixture(const std::string& name) {
    return (source_dir() / "tests/fixtures/scripts" / name).string();
}
// The small demo game of the fixtures: a spawner, a routine, a survivor, a bell, a menu.
inline std::string demo_game() { return (source_dir() / "tests/fixtures/games/demo.json").string(); }
inline std::filesystem::path crane_binary() { return CRANE_BINARY; }
}  // namespace crane::test
