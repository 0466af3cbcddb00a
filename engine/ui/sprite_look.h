#pragma once
// How the UI draws a sprite that has no picture file. The engine knows only plain shapes:
// a panel (a light face in a dark edge, with an optional picture on it), a disc, a row of
// stars, or coloured triangles that fill the box. Which sprite names get which shape and
// picture is the game's to say: it registers a finder (CRANE_SPRITE_LOOKS) that answers
// for the names it knows. Without an answer the sprite is a plain rectangle in its colour.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace crane::ui {

// Three a triangle, in drawing order; the Image's colour multiplies each vertex's colour.
struct ShapeVertex {
    Vec2 position;
    Vec4 colour;
};
using ShapeList = std::vector<ShapeVertex>;

struct SpriteLook {
    enum class Shape { picture_or_colour, panel, disc, stars, drawing };
    static constexpr int star_slots = 3;
    Shape shape = Shape::picture_or_colour;
    // panel: words written on the face unless the object shows a Text of its own.
    std::string label;
    int stars = 0;        // filled, for Shape::stars
    bool locked = false;  // a dimmed look: a locked face or an empty star row
    // panel: a picture on the face (unit square, y up); the captions keep off it.
    ShapeList icon;
    // panel: a picture in the face's top corner while its control is disabled.
    ShapeList disabled_badge;
    // drawing: the triangles for a box of the given size, in its units (0..size, y up).
    // Made again only when the box changes size.
    std::function<ShapeList(Vec2 size)> drawing;
};

// An answer for the names a finder knows, nothing for the rest.
using SpriteLookFinder = std::optional<SpriteLook> (*)(std::string_view sprite_name);

// The first registered finder's answer, else the plain rectangle.
SpriteLook sprite_look(std::string_view sprite_name);

struct SpriteLookRegistrar {
    explicit SpriteLookRegistrar(SpriteLookFinder finder);
};

}  // namespace crane::ui

#define CRANE_SPRITE_LOOKS_CONCAT2(a, b) a##b
#define CRANE_SPRITE_LOOKS_CONCAT(a, b) CRANE_SPRITE_LOOKS_CONCAT2(a, b)
// Registers a finder of sprite looks. Use once per finder, in a .cpp, at namespace scope.
#define CRANE_SPRITE_LOOKS(FINDER) \
    static const ::crane::ui::SpriteLookRegistrar CRANE_SPRITE_LOOKS_CONCAT(crane_sprite_looks_, __LINE__){FINDER};
