#pragma once
// A fresh empty folder of the test's own under the system's temporary folder, removed
// with all it holds when this goes. One made with Keep::on_failure stays when the test
// that made it has failed, and says where: for pictures and game data worth a look.
// A temporary one lives to the end of its full expression: long enough for a process run
// with it among the call's arguments, not for an argument list kept to run later.
#include <filesystem>
#include <string>
#include <string_view>

namespace crane::test {

class TempFolder {
public:
    enum class Keep { never, on_failure };

    explicit TempFolder(std::string_view label = "test", Keep keep = Keep::never);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    Keep keep_;
};

}  // namespace crane::test
