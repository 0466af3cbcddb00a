#pragma once
// The crane yard's scene files and profile, returned as text so the generator can write
// them or compare them with what is committed.
#include <map>
#include <string>

namespace scenegen {

// Relative path under assets/ ("scenes/yard/game.json") -> file text.
std::map<std::string, std::string> yard_files();

}  // namespace scenegen
