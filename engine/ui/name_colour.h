#pragma once
// The colour a texture or sprite shows when no image file of its name exists.
//
// The name is searched, ignoring case, for a colour or material word ("red", "green",
// "blue", "yellow", "orange", "white", "black", "grey"/"gray", "brown", "purple",
// "pink", "cyan", "magenta", "gold", "silver", "water", "sea", "sky", "grass", "sand",
// "snow", "wood", "rock", "stone", "concrete", "asphalt", "road", "metal", "steel",
// "rust", "dirt", "mud", "brick"); the word that starts first wins (the longer one
// when two start at the same place). "dark" before it darkens it, "light" or "pale"
// lightens it. So "RedTexture" is red and "DarkBlueGlass" dark blue.
// A texture name with no such word gets a muted colour of its own, stable from run to
// run; a sprite with none is white, so its Image colour shows as set.
#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace crane::ui {

std::optional<Vec4> named_colour(std::string_view name);
Vec4 texture_colour_for(std::string_view name);
Vec4 sprite_colour_for(std::string_view name);

}  // namespace crane::ui
