#pragma once
// The older ten-level crane yard: its menu, its play scene and its profile, returned as
// text so the generator can write them or compare them with what is committed.
#include <map>
#include <string>

namespace scenegen {

// Relative path under assets/ ("scenes/yard_classic/game.json") -> file text.
std::map<std::string, std::string> yard_classic_files();

}  // namespace scenegen
