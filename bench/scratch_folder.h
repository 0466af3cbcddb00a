#pragma once
// A fresh folder of a benchmark's own under the system's temporary folder, named so that
// nobody can lay a file or link there first, and removed with what it holds when this
// goes: let it outlive every store and session that writes into it.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace crane::bench {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& label) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("crane-bench-" + label + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace crane::bench
