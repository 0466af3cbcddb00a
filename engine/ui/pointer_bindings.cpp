/*
 * Ties the scene's field names to the binding lists, whose members cannot share those names
 * because the listener methods have them.
 */
#include "engine/ui/pointer_bindings.h"

namespace crane::ui {

void PointerBindings::describe(ClassBuilder<PointerBindings>& c) {
    c.field("on_pointer_down", &PointerBindings::down_bindings)
        .field("on_pointer_up", &PointerBindings::up_bindings)
        .field("on_pointer_click", &PointerBindings::click_bindings);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::PointerBindings, "PointerBindings")
