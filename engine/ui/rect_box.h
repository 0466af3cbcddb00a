#pragma once
// The rectangle of a UI object, placed by anchors in its parent's rectangle.
//
// Anchors are fractions (0..1) of the parent rectangle. Where anchor_min == anchor_max,
// size is the rectangle's size; where they spread, size is added to the anchored span
// (0 fills it exactly). anchored_position moves the pivot from its anchor point.
// Screen pixels have the origin at the bottom-left, x right, y up; under a screen
// overlay canvas an object's transform world position is its pivot's screen position.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace crane {
template <class C>
class ClassBuilder;
}

namespace crane::ui {

struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 size() const { return max - min; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectBox : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0, 0};
    Vec2 size{100, 100};

    // Where the fields put it now, in screen pixels (bounding box when turned); no layout
    // pass needed.
    ScreenRect screen_rect() const;

    // From the last layout pass: the rectangle in the object's own units, around the pivot.
    Vec2 rect_size() const { return rect_size_; }
    Vec2 local_min() const { return -pivot * rect_size_; }
    Vec2 local_max() const { return (Vec2(1, 1) - pivot) * rect_size_; }
    bool laid_out() const { return laid_out_; }
    // A screen point in the object's own units, through its transform.
    Vec2 screen_to_local(Vec2 screen_point) const;
    bool contains_screen_point(Vec2 screen_point) const;

    static void describe(ClassBuilder<RectBox>& c);

private:
    friend class UiLayout;
    Vec2 rect_size_{0, 0};
    Vec3 written_position_{0, 0, 0};
    bool laid_out_ = false;
};

}  // namespace crane::ui
