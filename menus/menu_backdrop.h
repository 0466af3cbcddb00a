#pragma once
// A menu's backdrop drawn from triangles, so the menus read as a crane game without any
// picture files: a sky fading to the horizon, a far skyline, stacks of containers on a
// yard and a tower crane with its lattice, a container on its hook.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/sprite_look.h"

namespace crane {

// position in the box's own units, 0..size, y up
using BackdropVertex = ui::ShapeVertex;

// Three vertices a triangle, in drawing order (sky first), for a box of the given size;
// variant 0 is a yard by day, 1 at dusk, 2 a girder bridge over a river by day. The
// picture keeps its proportions on any box: it is laid out by the box's height and
// stands on its right third.
std::vector<BackdropVertex> menu_backdrop(Vec2 size, int variant = 0);

}  // namespace crane
