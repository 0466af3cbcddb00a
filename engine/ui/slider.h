#pragma once
// A value between min and max set by dragging along the slider's rectangle. The pointer
// going down sets the value too (a press on the track jumps there).
//
// Setting the value, from code or the pointer, clamps it (and rounds it for whole
// numbers); on_value_changed and the value handlers run only when it really changed.
// A value-changed binding without an argument hands the new value to an operation that
// takes a float (or an int).
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer_listener.h"
#include "engine/ui/ui_binding.h"

namespace crane::ui {

enum class SliderDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

class Slider : public Component, public PointerListener {
public:
    float min_value = 0;
    float max_value = 1;
    bool whole_numbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::left_to_right;
    std::vector<ValueBinding> on_value_changed;
    // Scene fields "on_pointer_down" and "on_pointer_up".
    std::vector<UiBinding> pointer_down_bindings;
    std::vector<UiBinding> pointer_up_bindings;
    // Scene field "handle": a child whose rectangle the slider moves along its track to
    // the value, so a player sees where it stands.
    Handle<SceneObject> handle;

    float value() const { return value_; }
    void set_value(float v);
    // Clamped and rounded the same, but tells no one (for restoring saved settings).
    void set_value_silently(float v) {
        value_ = fit(v);
        place_handle();
    }
    // 0..1 from min to max.
    float normalized_value() const;
    void set_normalized_value(float t);
    // Re-clamps the value into the new range, raising value-changed if it moved.
    void set_range(float min, float max);
    void set_interactable(bool on);
    bool dragging() const { return drag_count_ > 0; }

    int add_value_handler(std::function<void(float)> handler);
    void remove_value_handler(int id);

    void on_create() override {
        value_ = fit(value_);
        place_handle();
    }
    void on_disable() override { drag_count_ = 0; }
    void on_pointer_down(const PointerEvent& e) override;
    void on_pointer_up(const PointerEvent& e) override;
    void on_pointer_drag(const PointerEvent& e) override;

    static void describe(ClassBuilder<Slider>& c);

private:
    float fit(float v) const;
    void value_from_pointer(Vec2 screen_point);
    void place_handle();

    float value_ = 0;
    int drag_count_ = 0;
    int next_handler_ = 1;
    std::vector<std::pair<int, std::function<void(float)>>> handlers_;
};

}  // namespace crane::ui
