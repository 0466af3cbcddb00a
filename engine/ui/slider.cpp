/*
 * Holds a value within a range and keeps a handle object in step with it. Drags, code and
 * operations all reach set_value, which fits the value, moves the handle and then tells the
 * bindings and handlers, in that order. Pointer positions become a fraction of the track and then
 * a value, and place_handle goes the other way. Callbacks may destroy the slider, so members are
 * not touched after them without a check.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_box.h"

CRANE_ENUM_NAMES(crane::ui::SliderDirection, "left_to_right", "right_to_left", "bottom_to_top", "top_to_bottom")

namespace crane::ui {

float Slider::fit(float v) const {
    // NaN would pass through clamp unchanged, so the current value stands in for it.
    if (std::isnan(v)) return value_;
    const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, hence the second clamp: in 0 to 2.5, the value 2.5 rounds to 3
    // and comes back to 2.5.
    if (whole_numbers) v = std::clamp(std::round(v), lo, hi);
    return v;
}

void Slider::set_value(float v) {
    const float next = fit(v);
    // An unchanged value raises nothing, so a callback that sets the same value again does not
    // loop.
    if (next == value_) return;
    value_ = next;
    place_handle();
    const auto handlers = handlers_;
    const Handle<Component> self(this);
    invoke_bindings(on_value_changed, *this, "on_value_changed", next);
    if (!self) return;
    for (const auto& h : handlers)
        if (h.second) h.second(next);
}

float Slider::normalized_value() const {
    const float span = max_value - min_value;
    // A reversed range works too: from 10 to 0, the value 8 gives -2 / -10 = 0.2.
    return span == 0 ? 0.0f : std::clamp((value_ - min_value) / span, 0.0f, 1.0f);
}

void Slider::place_handle() {
    SceneObject* h = handle.get();
    RectBox* box = h ? h->get_component<RectBox>() : nullptr;
    if (!box) return;
    float t = normalized_value();
    if (direction == SliderDirection::right_to_left || direction == SliderDirection::top_to_bottom) t = 1.0f - t;
    // Only the anchors along the track move; across it the handle keeps the scene's.
    if (direction == SliderDirection::bottom_to_top || direction == SliderDirection::top_to_bottom)
        box->anchor_min.y = box->anchor_max.y = t;
    else
        box->anchor_min.x = box->anchor_max.x = t;
}

void Slider::set_normalized_value(float t) { set_value(min_value + clamp01(t) * (max_value - min_value)); }

void Slider::set_range(float min, float max) {
    min_value = min;
    max_value = max;
    // The value may still fit, and set_value then returns before moving the handle. Yet 5 sits at
    // 0.5 in 0 to 10 and at 0.25 in 0 to 20, so the handle is placed again below.
    set_value(value_);
    place_handle();
}

void Slider::set_interactable(bool on) {
    interactable = on;
    // A finger still down loses its hold: its later drags and its release do nothing, even if the
    // slider is switched on again meanwhile.
    if (!on) drag_count_ = 0;
}

int Slider::add_value_handler(std::function<void(float)> handler) {
    handlers_.emplace_back(next_handler_, std::move(handler));
    return next_handler_++;
}

void Slider::remove_value_handler(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void Slider::value_from_pointer(Vec2 screen_point) {
    const RectBox* box = object().get_component<RectBox>();
    if (!box) return;
    const Vec2 p = box->screen_to_local(screen_point);
    const Vec2 lo = box->local_min(), hi = box->local_max();
    const bool vertical = direction == SliderDirection::bottom_to_top || direction == SliderDirection::top_to_bottom;
    const float a = vertical ? lo.y : lo.x, b = vertical ? hi.y : hi.x, at = vertical ? p.y : p.x;
    // A box that has had no layout pass has no length to divide by, and a flattened transform
    // gives NaN; both leave the value alone.
    if (!(b > a) || std::isnan(at)) return;
    float t = clamp01((at - a) / (b - a));
    if (direction == SliderDirection::right_to_left || direction == SliderDirection::top_to_bottom) t = 1.0f - t;
    // With a track from -100 to 100, a press at 50 gives t = 0.75; right to left that becomes
    // 0.25, which is 25 in a range of 0 to 100.
    set_value(min_value + t * (max_value - min_value));
}

void Slider::on_pointer_down(const PointerEvent& e) {
    if (!interactable) return;
    ++drag_count_;
    const Handle<Component> self(this);
    invoke_bindings(pointer_down_bindings, *this, "on_pointer_down");
    // The bindings just run may have destroyed, disabled or locked the slider, so all three are
    // checked before the press moves the value.
    if (self && is_live() && interactable) value_from_pointer(e.position);
}

void Slider::on_pointer_drag(const PointerEvent& e) {
    if (interactable && drag_count_ > 0) value_from_pointer(e.position);
}

void Slider::on_pointer_up(const PointerEvent&) {
    if (drag_count_ == 0) return;  // the press came while it was not interactable
    // Counted down before the bindings run, since they may destroy the slider.
    --drag_count_;
    invoke_bindings(pointer_up_bindings, *this, "on_pointer_up");
}

void Slider::describe(ClassBuilder<Slider>& c) {
    c.field("value", &Slider::value_)
        .field("min", &Slider::min_value)
        .field("max", &Slider::max_value)
        .field("whole_numbers", &Slider::whole_numbers)
        .field("interactable", &Slider::interactable)
        .field("direction", &Slider::direction)
        .field("on_value_changed", &Slider::on_value_changed)
        .field("on_pointer_down", &Slider::pointer_down_bindings)
        .field("on_pointer_up", &Slider::pointer_up_bindings)
        .field("handle", &Slider::handle)
        .operation("set_value", &Slider::set_value)
        .operation("set_interactable", &Slider::set_interactable);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::Slider, "Slider")
