/*
 * Creates a uniquely named folder on construction and deletes it on destruction, unless it was
 * asked to stay after a failure.
 */
#include "tests/harness/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace crane::test {

TempFolder::TempFolder(std::string_view label, Keep keep) : keep_(keep) {
    // Labels come from test names and cases: only name characters reach the path.
    std::string name = "crane-";
    for (const char c : label) {
        // A label such as "a/b c" becomes "a_b_c", so it can't add a directory level.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        name += plain ? c : '_';
    }
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make a folder like " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    if (keep_ == Keep::on_failure && ::testing::Test::HasFailure()) {
        std::fprintf(stderr, "kept for a look: %s\n", path_.c_str());
        return;
    }
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace crane::test
