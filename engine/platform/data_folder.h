#pragma once
// Where the game keeps saves and settings for the current user.
#include <filesystem>
#include <string_view>

namespace crane {

// $XDG_DATA_HOME/<app_name> when that is an absolute path, else
// $HOME/.local/share/<app_name> when HOME is absolute, else the relative data/<app_name>.
// A name that could leave that folder or is unusable as a folder name (empty, ".",
// containing '/', '\\', "..", or control characters) becomes "crane", with a warning.
// Nothing is created on disk.
std::filesystem::path user_data_folder(std::string_view app_name);

}  // namespace crane
