#pragma once
// What the UI draws for a sprite that has no picture file and no colour in its name, so
// a game without its artwork is still playable: a disc for joystick parts ("Joystick",
// "Knob" or "Stick" in the name), otherwise a light panel with a dark edge; a sprite
// named "ButtonSomething" also carries "Something" as its label, words split at capitals
// ("ButtonHookUp" reads "Hook Up"), unless its object has a Text of its own. "Stars0"
// to "Stars3" draw a row of three stars with that many filled, "Lock" the same row
// dimmed. A name ending in "Locked" ("LevelLocked") is a dimmed panel reading "Locked"
// unless a shown Text of its own says something. "BackdropSomething" fills its box with
// a yard at the horizon under a tower crane (menu_backdrop.h); with "Dusk" in the
// name, at dusk. (Colour words win over all of these: "BackdropEvening" hides "rope".)
#include <string>
#include <string_view>

namespace crane {

struct SpriteStandIn {
    enum class Shape { picture_or_colour, panel, disc, stars, backdrop };
    static constexpr int star_slots = 3;
    Shape shape = Shape::picture_or_colour;
    std::string label;
    int stars = 0;        // filled, for Shape::stars
    bool locked = false;  // a dimmed look: a locked level's face or its empty star row
    int variant = 0;      // for Shape::backdrop: 0 by day, 1 at dusk, 2 a river and its bridge
};

// For a sprite name with no picture file.
SpriteStandIn sprite_stand_in(std::string_view sprite_name);

}  // namespace crane
