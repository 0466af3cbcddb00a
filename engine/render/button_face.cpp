/*
 * Lays out a button's icon and caption, keeps text boxes off the icon and shrinks text until it
 * fits. Boxes are lo/hi corners with y growing upwards, and the layout from button_face_layout is
 * what keep_off_icon tests against.
 */
#include "engine/render/button_face.h"

#include <algorithm>

#include "engine/render/font_atlas.h"

namespace crane::render {

ButtonFaceLayout button_face_layout(Vec2 lo, Vec2 hi, float edge, float lip) {
    ButtonFaceLayout f;
    const Vec2 size = hi - lo;
    // Wide faces put the icon left of the caption: 200 by 50 at the origin with edge 2 gives an
    // icon 25 across, from x 14 to 39, and a caption from x 45 to 190.
    if (size.x > size.y * 1.8f) {
        const float side = size.y * 0.5f;
        f.icon_min = {lo.x + std::max(size.x * 0.07f, edge + 2.0f), lo.y + size.y * 0.25f};
        f.icon_max = f.icon_min + Vec2(side);
        f.caption_min = {f.icon_max.x + size.y * 0.12f, lo.y + std::max(size.y * 0.08f, lip + 1.0f)};
        f.caption_max = {hi.x - std::max(size.x * 0.05f, edge + 3.0f), hi.y - std::max(size.y * 0.08f, edge + 1.0f)};
    } else {
        const float top = hi.y - std::max(size.y * 0.08f, edge + 1.0f), bottom = lo.y + size.y * 0.6f;
        // Clamped at zero because thick edges on a small face can push top below bottom.
        const float side = std::max(std::min(top - bottom, size.x * 0.6f), 0.0f);
        const float cx = (lo.x + hi.x) * 0.5f;
        f.icon_min = {cx - side * 0.5f, top - side};
        f.icon_max = {cx + side * 0.5f, top};
        const float margin = std::max(size.x * 0.05f, edge + 1.0f);
        f.caption_min = {lo.x + margin, lo.y + std::max(size.y * 0.05f, lip + 1.0f)};
        f.caption_max = {hi.x - margin, f.icon_min.y - size.y * 0.02f};
    }
    // A face too small for its margins gets an empty caption box, not an inverted one.
    f.caption_max = glm::max(f.caption_max, f.caption_min);
    return f;
}

void keep_off_icon(const ButtonFaceLayout& face, Vec2& lo, Vec2& hi) {
    const bool overlaps = lo.x < face.icon_max.x && hi.x > face.icon_min.x && lo.y < face.icon_max.y &&
                          hi.y > face.icon_min.y;
    if (!overlaps) return;
    const Vec2 a = glm::max(lo, face.caption_min), b = glm::min(hi, face.caption_max);
    // With no room left inside the caption area the box stays as it was, still over the icon.
    if (b.x <= a.x || b.y <= a.y) return;
    lo = a;
    hi = b;
}

float fitted_font_size(const FontAtlas& atlas, std::string_view text, float wanted, Vec2 lo, Vec2 hi,
                       ui::TextAlignment alignment) {
    constexpr float smallest = 6.0f;
    const Vec2 room = hi - lo;
    // Six is a floor for small requests too, and text at that size is returned even if it
    // overflows.
    float size = std::max(wanted, smallest);
    // Wrapping changes with the size, so a few rounds close in on it.
    for (int round = 0; round < 6 && size > smallest; ++round) {
        const auto glyphs = atlas.layout(text, size, lo, hi, alignment);
        if (glyphs.empty()) return size;
        Vec2 a = glyphs.front().min, b = glyphs.front().max;
        for (const GlyphQuad& g : glyphs) {
            a = glm::min(a, g.min);
            b = glm::max(b, g.max);
        }
        constexpr float slack = 0.5f;
        if (a.x >= lo.x - slack && a.y >= lo.y - slack && b.x <= hi.x + slack && b.y <= hi.y + slack) return size;
        const Vec2 used = b - a;
        // Text 150 wide in a room of 100 scales by 0.67, so size 30 becomes 20; the size left
        // after the sixth round is returned unmeasured.
        const float k = std::min(used.x > room.x ? room.x / used.x : 1.0f, used.y > room.y ? room.y / used.y : 1.0f);
        // Left or right aligned text that starts outside its box shrinks a little at a time.
        size = std::max(smallest, size * std::min(k, 0.97f));
    }
    return size;
}

}  // namespace crane::render
