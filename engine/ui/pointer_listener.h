#pragma once
// Mixed into any component (engine widgets and the game's behaviours) that wants pointer
// events on its object:
//   struct Knob : Behaviour, ui::PointerListener { void on_pointer_drag(const ui::PointerEvent&) override; };
// Only live components hear anything.
#include "engine/ui/pointer_event.h"

namespace crane::ui {

class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void on_pointer_down(const PointerEvent&) {}
    virtual void on_pointer_up(const PointerEvent&) {}
    virtual void on_pointer_drag(const PointerEvent&) {}
    // Raised after the up, when the pointer is released over the object that took the down.
    virtual void on_pointer_click(const PointerEvent&) {}
};

}  // namespace crane::ui
