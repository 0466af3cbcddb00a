// The games' stand-in pictures for sprites without picture files, handed to the UI by
// name: panels, discs and star rows (sprite_stand_in.h), the pictures on buttons
// (button_icon.h) and the menus' backdrops (menu_backdrop.h).
#include <string_view>

#include "engine/ui/sprite_look.h"
#include "menus/button_icon.h"
#include "menus/menu_backdrop.h"
#include "menus/sprite_stand_in.h"

namespace crane {

namespace {

struct IconColours {
    Vec4 dark, light, top;
};

IconColours colours_of(ButtonIcon icon) {
    if (icon == ButtonIcon::coin) return {{0.62f, 0.42f, 0.05f, 1.0f}, {1.0f, 0.80f, 0.20f, 1.0f}, {0.62f, 0.42f, 0.05f, 1.0f}};
    if (icon == ButtonIcon::bridge) return {{0.16f, 0.40f, 0.62f, 1.0f}, {0.66f, 0.80f, 0.95f, 1.0f}, {0.42f, 0.40f, 0.38f, 1.0f}};
    return {{0.14f, 0.22f, 0.36f, 1.0f}, {0.92f, 0.93f, 0.95f, 1.0f}, {0.14f, 0.22f, 0.36f, 1.0f}};
}

// The icon's layers in drawing order, each point scaled by `scale` (1 for a unit square).
ui::ShapeList icon_shapes(ButtonIcon icon, int variant, Vec2 scale = Vec2(1.0f)) {
    const IconTriangles t = icon_triangles(icon, variant);
    const IconColours c = colours_of(icon);
    ui::ShapeList out;
    out.reserve(t.dark.size() + t.light.size() + t.top.size());
    for (const auto& [list, colour] : {std::pair{&t.dark, c.dark}, std::pair{&t.light, c.light}, std::pair{&t.top, c.top}})
        for (std::size_t i = 0; i + 2 < list->size(); i += 3)
            for (std::size_t k = i; k < i + 3; ++k) out.push_back({scale * (*list)[k], colour});
    return out;
}

std::optional<ui::SpriteLook> game_sprite_look(std::string_view name) {
    const SpriteStandIn s = sprite_stand_in(name);
    ui::SpriteLook look;
    look.label = s.label;
    look.stars = s.stars;
    look.locked = s.locked;
    switch (s.shape) {
    case SpriteStandIn::Shape::picture_or_colour: return std::nullopt;
    case SpriteStandIn::Shape::disc: look.shape = ui::SpriteLook::Shape::disc; return look;
    case SpriteStandIn::Shape::stars: look.shape = ui::SpriteLook::Shape::stars; return look;
    case SpriteStandIn::Shape::backdrop:
        look.shape = ui::SpriteLook::Shape::drawing;
        look.drawing = [variant = s.variant](Vec2 size) { return menu_backdrop(size, variant); };
        return look;
    case SpriteStandIn::Shape::panel: break;
    }
    const ButtonIcon icon = button_icon_for(name);
    if (icon == ButtonIcon::coin || icon == ButtonIcon::bridge) {
        // Money and a bridge's card are the picture alone, filling the box.
        look.shape = ui::SpriteLook::Shape::drawing;
        look.drawing = [icon, variant = bridge_picture_number(name)](Vec2 size) { return icon_shapes(icon, variant, size); };
        return look;
    }
    look.shape = ui::SpriteLook::Shape::panel;
    if (icon != ButtonIcon::none) {
        look.icon = icon_shapes(icon, 0);
    } else if (name.substr(0, 5) == "Level") {
        // A level that cannot be chosen yet wears a padlock in its corner.
        look.disabled_badge = icon_shapes(ButtonIcon::padlock, 0);
    }
    return look;
}

}  // namespace

CRANE_SPRITE_LOOKS(game_sprite_look)

}  // namespace crane
