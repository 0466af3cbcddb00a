#pragma once
// Places UI objects from their rectangles. The UI system runs it once a frame (after the
// frame hooks) and before every pointer event; game code that moved something and wants
// its transform now calls refresh itself.
//
// An object without a RectBox below a canvas keeps its transform and hands its parent's
// rectangle on to its children, moved with it: a plain group. A transform moved by code (not through the rect)
// since the last pass is taken into anchored_position, so tweens on transforms stick.
#include <array>

#include "engine/ui/rect_box.h"

namespace crane {
class World;
class SceneObject;
}  // namespace crane

namespace crane::ui {

class Canvas;

class UiLayout {
public:
    // Every canvas of the world, active or not.
    static void refresh(World& world);
    // The tree of the root canvas above (or at) this one.
    static void refresh(Canvas& canvas);
    static ScreenRect screen_rect(const RectBox& box);
    static Canvas* root_canvas_of(const SceneObject& object);

private:
    static void lay_out_root(Canvas& canvas);
    // True when no rectangle below the canvas, nor the tree's shape, changed since its last pass.
    static bool still_laid_out(const Canvas& canvas, Vec2 size);
    static std::array<Vec2, 5> fields_of(const RectBox& box);
    // parent_size and parent_pivot: the rectangle the children are placed in.
    static void lay_out_children(Canvas& root, SceneObject& object, Vec2 parent_size, Vec2 parent_pivot);
};

}  // namespace crane::ui
