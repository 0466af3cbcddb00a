#pragma once
// The bridge game's scene files, built from a compact description of the bridges, their
// levels and the cranes that build them. Every file is returned as text so the generator
// can write it or compare it with what is committed.
#include <map>
#include <string>

namespace scenegen {

// Relative path under assets/ ("scenes/bridge_base.json") -> file text.
std::map<std::string, std::string> bridge_files();

}  // namespace scenegen
