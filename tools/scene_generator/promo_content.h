#pragma once
// The cross-promotion banner of every game's menu and the profiles' promotion settings,
// laid over the finished files of all game modes.
#include <map>
#include <string>

namespace scenegen {

void add_cross_promotion(std::map<std::string, std::string>& files);

}  // namespace scenegen
