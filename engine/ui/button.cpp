/*
 * Counts the presses held on the button and turns a click into its scene bindings, then its code
 * handlers. With two fingers down, pressed() stays true until both have lifted.
 */
#include "engine/ui/button.h"

namespace crane::ui {

void Button::set_interactable(bool on) {
    interactable = on;
    if (!on) press_count_ = 0;
}

int Button::add_click_handler(std::function<void()> handler) {
    handlers_.emplace_back(next_handler_, std::move(handler));
    return next_handler_++;
}

void Button::remove_click_handler(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void Button::on_pointer_down(const PointerEvent&) {
    if (interactable) ++press_count_;
}

void Button::on_pointer_up(const PointerEvent&) {
    // Switching the button off clears the count while a finger may still be down, so that finger's
    // later release must not take it below zero.
    if (press_count_ > 0) --press_count_;
}

void Button::on_pointer_click(const PointerEvent&) {
    if (interactable && is_live()) raise_click();
}

void Button::raise_click() {
    // A binding may destroy this button; keep what is needed first.
    const auto handlers = handlers_;
    const Handle<Component> self(this);
    invoke_bindings(on_click, *this, "on_click");
    if (!self) return;
    // Runs over the copy, so a handler may add or remove handlers here; the change counts from the
    // next click.
    for (const auto& h : handlers)
        if (h.second) h.second();
}

void Button::describe(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("on_click", &Button::on_click)
        .operation("set_interactable", &Button::set_interactable);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::Button, "Button")
