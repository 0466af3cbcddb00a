#pragma once
// Pictures the UI draws on a stand-in button by what its sprite's name says: arrows for
// up, down, forward and back, a pause sign, a camera, a restart arrow, a menu's bars, a
// play triangle for start and next, a coin for money, a bridge over water for a card, a
// padlock for something locked. Each is a list of triangles in a unit square (0..1, y up)
// so the UI renderer lays it into any box.
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace crane {

enum class ButtonIcon { none, up, down, forward, back, pause, camera, restart, menu, play, coin, bridge, padlock };

// From a sprite name's words ("ButtonHookUp" -> up, "ButtonPause" -> pause); "BridgeN"
// is a bridge card's picture, N telling the bridges apart; a name with "Locked" in it
// ("LevelLocked") shows the padlock.
ButtonIcon button_icon_for(std::string_view sprite_name);
// N of "BridgeN", else 0.
int bridge_picture_number(std::string_view sprite_name);

struct IconTriangles {
    std::vector<Vec2> dark;   // the picture
    std::vector<Vec2> light;  // drawn over it (a camera's lens, a coin's face)
    std::vector<Vec2> top;    // dark again, over the light part (the lens's middle, the coin's sign)
};
// For a bridge, dark is the water, light the sky and top the bridge itself.
IconTriangles icon_triangles(ButtonIcon icon, int variant = 0);

}  // namespace crane
