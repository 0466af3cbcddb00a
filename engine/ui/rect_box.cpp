/*
 * Answers where a rectangle lies on screen and whether a point falls inside it. screen_rect works
 * from the fields through UiLayout, while the hit test uses the transform and the size left by the
 * last layout pass.
 */
#include "engine/ui/rect_box.h"

#include <limits>

#include "engine/core/class_builder.h"
#include "engine/ui/ui_layout.h"

namespace crane::ui {

ScreenRect RectBox::screen_rect() const { return UiLayout::screen_rect(*this); }

Vec2 RectBox::screen_to_local(Vec2 p) const {
    // UI lives in the screen plane: invert the transform's x/y part only.
    const Mat4 m = transform().world_matrix();
    // glm indexes by column first, so b is the x part of the local y axis. At scale 2 with the
    // pivot at (100, 50), the point (120, 50) comes out as (10, 0).
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan};
    }
    const float dx = p.x - m[3][0], dy = p.y - m[3][1];
    return {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
}

bool RectBox::contains_screen_point(Vec2 p) const {
    const Vec2 l = screen_to_local(p);
    const Vec2 lo = local_min(), hi = local_max();
    // Comparisons with NaN are false, so a box scaled to nothing is never hit.
    return l.x >= lo.x && l.x <= hi.x && l.y >= lo.y && l.y <= hi.y;
}

void RectBox::describe(ClassBuilder<RectBox>& c) {
    c.field("anchor_min", &RectBox::anchor_min)
        .field("anchor_max", &RectBox::anchor_max)
        .field("pivot", &RectBox::pivot)
        .field("anchored_position", &RectBox::anchored_position)
        .field("size", &RectBox::size);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::RectBox, "RectBox")
