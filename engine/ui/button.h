#pragma once
// A pressable widget. A click (pointer released over the button that took the press, or
// UiSystem::press_button) raises on_click and then the code-side handlers, only while
// interactable; a non-interactable button still takes the pointer, so nothing beneath
// it is hit. How it looks pressed or disabled is up to the drawing.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_listener.h"
#include "engine/ui/ui_binding.h"

namespace crane::ui {

class Button : public Component, public PointerListener {
public:
    bool interactable = true;
    std::vector<UiBinding> on_click;

    // A pointer is down on it (and it is interactable).
    bool pressed() const { return press_count_ > 0; }
    void set_interactable(bool on);

    // For code; handlers are not copied with the object. Returns an id for removal.
    int add_click_handler(std::function<void()> handler);
    void remove_click_handler(int id);

    void on_pointer_down(const PointerEvent&) override;
    void on_pointer_up(const PointerEvent&) override;
    void on_pointer_click(const PointerEvent&) override;
    void on_disable() override { press_count_ = 0; }

    static void describe(ClassBuilder<Button>& c);

private:
    void raise_click();

    int press_count_ = 0;
    int next_handler_ = 1;
    std::vector<std::pair<int, std::function<void()>>> handlers_;
};

}  // namespace crane::ui
