#pragma once
// Pointer events of an object wired to operations from the scene file, no code needed.
// Scene fields: "on_pointer_down", "on_pointer_up", "on_pointer_click".
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_listener.h"
#include "engine/ui/ui_binding.h"

namespace crane::ui {

class PointerBindings : public Component, public PointerListener {
public:
    std::vector<UiBinding> down_bindings;
    std::vector<UiBinding> up_bindings;
    std::vector<UiBinding> click_bindings;

    void on_pointer_down(const PointerEvent&) override { invoke_bindings(down_bindings, *this, "on_pointer_down"); }
    void on_pointer_up(const PointerEvent&) override { invoke_bindings(up_bindings, *this, "on_pointer_up"); }
    void on_pointer_click(const PointerEvent&) override { invoke_bindings(click_bindings, *this, "on_pointer_click"); }

    static void describe(ClassBuilder<PointerBindings>& c);
};

}  // namespace crane::ui
