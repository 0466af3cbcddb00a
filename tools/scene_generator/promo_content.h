#pragma once
// The cross-promotion banner of the bridge menu and the profiles' promotion settings,
// laid over the finished files.
#include <map>
#include <string>

namespace scenegen {

void add_cross_promotion(std::map<std::string, std::string>& files);

}  // namespace scenegen
