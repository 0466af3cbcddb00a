/*
 * Turns a sprite's name into a description of what to draw in place of a picture. The tests run in
 * a fixed order and the first match decides, so moving one changes the result for names that fit
 * several; a name fitting no special form becomes a plain panel.
 */
#include "menus/sprite_stand_in.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/name_colour.h"

namespace crane {

SpriteStandIn sprite_stand_in(std::string_view name) {
    SpriteStandIn s;
    // Returns the default, picture_or_colour, so colour names are settled before any word is
    // searched for.
    if (name.empty() || ui::named_colour(name)) return s;
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Matched anywhere and in any case, ahead of the button test: "ButtonKnob" is a disc, not a
    // labelled panel.
    for (const char* word : {"joystick", "knob", "stick"})
        if (lower.find(word) != std::string::npos) {
            s.shape = SpriteStandIn::Shape::disc;
            return s;
        }
    if (name == "Lock") {
        s.shape = SpriteStandIn::Shape::stars;
        s.locked = true;
        return s;
    }
    constexpr std::string_view backdrop = "Backdrop";
    if (name.substr(0, backdrop.size()) == backdrop) {
        s.shape = SpriteStandIn::Shape::backdrop;
        // Dusk is tested first, so a name holding both words gets variant 1.
        s.variant = lower.find("dusk") != std::string::npos ? 1 : lower.find("bridge") != std::string::npos ? 2 : 0;
        return s;
    }
    constexpr std::string_view stars = "Stars";
    // Exactly one digit may follow: "Stars3" passes, while "Stars4" and "Stars12" fall through to
    // the panel.
    if (name.size() == stars.size() + 1 && name.substr(0, stars.size()) == stars && name.back() >= '0' &&
        name.back() <= '0' + SpriteStandIn::star_slots) {
        s.shape = SpriteStandIn::Shape::stars;
        s.stars = name.back() - '0';
        return s;
    }
    s.shape = SpriteStandIn::Shape::panel;
    constexpr std::string_view locked = "Locked";
    // Comes before the button prefix, so "ButtonLocked" is dimmed as well as labelled.
    if (name.size() >= locked.size() && name.substr(name.size() - locked.size()) == locked) {
        s.locked = true;
        s.label = "Locked";
        return s;
    }
    constexpr std::string_view prefix = "Button";
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
        const std::string_view rest = name.substr(prefix.size());
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const char c = rest[i];
            if (c == '_' || c == '-') {
                // Runs of separators give one space and leading ones none.
                if (!s.label.empty() && s.label.back() != ' ') s.label += ' ';
                continue;
            }
            const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
            const bool after_lower = i > 0 && std::islower(static_cast<unsigned char>(rest[i - 1])) != 0;
            // Only a capital after a small letter starts a word, so "ButtonURL" stays "URL"; in
            // "Hook_Up" the separator has already added the space.
            if (upper && after_lower && !s.label.empty() && s.label.back() != ' ') s.label += ' ';
            s.label += c;
        }
    }
    return s;
}

}  // namespace crane
