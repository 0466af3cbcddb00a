#pragma once
#include <string_view>

namespace crane {

// A name that stays a file of its own folder: letters, digits, blanks, '_', '-' and '.',
// not starting with '.', no "..", at most 200 characters. Asset names from data files
// (textures, sounds, templates, a profile's scenes) must be plain before they reach
// the file system.
bool is_plain_file_name(std::string_view name);

}  // namespace crane
