#pragma once
// Shared by the advertising tests: made-up SDK keys and a check that a key left no
// trace in log lines or files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace crane::test {

// Well formed, and belonging to no account.
inline constexpr const char* kTestSdkKey =
    "EMnY9tlicZLhCUJwnHBdHIyvNLVlRXFwF8JlMaLNy02K35uDNHfkf7J8Rszi0z4JxT3PzPmhDJEpQwL6dfTkKP";
inline constexpr const char* kOtherSdkKey =
    "cPKPt0jLy4LrGWuQbUf6vUULm4A2Aohhhvtf-FPepL0z9zE40-eC14F2B_yeeGGFAD1HsPgOoZf_Xl3AvRL8O1";

struct MalformedKey {
    const char* why;
    std::string key;
    bool set = true;  // false: no key is given at all
};

inline std::vector<MalformedKey> malformed_keys() {
    const std::string good = kTestSdkKey;
    return {
        {"no key", "", false},
        {"empty", ""},
        {"one short", good.substr(1)},
        {"one long", good + "Q"},
        {"standard base64 '+'", good.substr(0, 40) + "+" + good.substr(41)},
        {"standard base64 '/'", good.substr(0, 40) + "/" + good.substr(41)},
        {"padding", good.substr(0, 84) + "=="},
        {"trailing newline", good.substr(0, 85) + "\n"},
        {"blank inside", good.substr(0, 20) + " " + good.substr(21)},
        {"not ASCII", good.substr(0, 84) + "\xC3\xA9"},
    };
}

// No part of the key of 10 characters or more, anywhere in the text.
inline bool holds_trace_of(std::string_view key, std::string_view text) {
    constexpr std::size_t window = 10;
    if (key.size() < window) return !key.empty() && text.find(key) != std::string_view::npos;
    for (std::size_t i = 0; i + window <= key.size(); ++i)
        if (text.find(key.substr(i, window)) != std::string_view::npos) return true;
    return false;
}

inline void expect_no_trace_of(std::string_view key, const LogCapture& log) {
    for (const auto& line : log.lines()) EXPECT_FALSE(holds_trace_of(key, line.text)) << "log line: " << line.text;
}

// Every regular file below folder.
inline void expect_no_trace_in_files(std::string_view key, const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(holds_trace_of(key, content)) << "file: " << entry.path();
    }
}

}  // namespace crane::test
