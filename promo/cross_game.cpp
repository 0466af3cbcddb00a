/*
 * Takes the three texts over by moving them and builds the store link from bundle alone.
 */
#include "promo/cross_game.h"

#include <utility>

namespace crane {

CrossGame::CrossGame(std::string _img, std::string _bundle, std::string _iosId)
    : img(std::move(_img)), bundle(std::move(_bundle)), iosId(std::move(_iosId)) {}

std::string CrossGame::GetUrl() const { return "market://details?id=" + bundle; }

}  // namespace crane
