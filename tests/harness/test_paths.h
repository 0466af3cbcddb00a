/*
 * Turns two build-time macros into the paths tests start from.
 */
#pragma once
#include <filesystem>

namespace crane::test {
inline std::filesystem::path source_dir() { return CRANE_SOURCE_DIR; }
inline std::filesystem::path crane_binary() { return CRANE_BINARY; }
}  // namespace crane::test
