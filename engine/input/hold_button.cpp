/*
 * Keeps the pointers now pressing each button and writes the axis only when the first arrives or
 * the last leaves. A counter shared by all hold buttons orders their presses, so that a button
 * letting go can find which other one should take over the axis.
 */
#include "engine/input/hold_button.h"

#include <algorithm>

#include "engine/core/class_builder.h"
#include "engine/core/world.h"

namespace crane {

CRANE_CLASS_NAMED(HoldButton, "HoldButton")

namespace {
std::uint64_t next_press_order() {
    static std::uint64_t order = 0;
    return ++order;
}
}  // namespace

void HoldButton::on_pointer_down(const ui::PointerEvent& e) {
    if (std::find(pointers_.begin(), pointers_.end(), e.pointer_id) != pointers_.end()) return;
    const bool first = pointers_.empty();
    pointers_.push_back(e.pointer_id);
    if (!first) return;
    // Taken only for the first pointer, so a second finger does not make this button the latest.
    pressed_at_ = next_press_order();
    if (!axis.empty()) world().axes().set(axis, value);
}

void HoldButton::on_pointer_up(const ui::PointerEvent& e) {
    const auto it = std::find(pointers_.begin(), pointers_.end(), e.pointer_id);
    if (it == pointers_.end()) return;
    pointers_.erase(it);
    if (pointers_.empty() && !axis.empty()) world().axes().set(axis, axis_after_release());
}

void HoldButton::release_all() {
    if (pointers_.empty()) return;
    pointers_.clear();
    if (!axis.empty()) world().axes().set(axis, axis_after_release());
}

// With one button held at 1 and another pressed later at -1 on the same axis, releasing the later
// one returns 1; releasing the earlier returns -1. With no other held, it returns 0.
float HoldButton::axis_after_release() const {
    const HoldButton* latest = nullptr;
    for (const HoldButton* other : world().find_components<HoldButton>()) {
        if (other == this || !other->held() || other->axis != axis || !other->is_live()) continue;
        if (!latest || other->pressed_at_ > latest->pressed_at_) latest = other;
    }
    return latest ? latest->value : 0.0f;
}

void HoldButton::describe(ClassBuilder<HoldButton>& c) {
    c.field("axis", &HoldButton::axis).names(NameKind::axis).field("value", &HoldButton::value);
}

}  // namespace crane
