#pragma once
// One pointer (mouse or finger) event as the UI hands it to listeners. Positions are
// screen pixels, origin bottom-left, y up.
#include "engine/core/math.h"

namespace crane::ui {

struct PointerEvent {
    int pointer_id = 0;
    Vec2 position{0, 0};
    Vec2 press_position{0, 0};  // where this pointer went down
    Vec2 delta{0, 0};           // since the previous event of this pointer
};

}  // namespace crane::ui
