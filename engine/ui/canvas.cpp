/*
 * Works out how much a canvas is scaled for the current screen and keeps it listed with the UI
 * system from creation to destruction. Being disabled does not take it off that list.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/class_builder.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace crane::ui {

float Canvas::scale_for(Vec2 reference, float match, int screen_width, int screen_height) {
    // The negated tests also turn away a NaN reference, which a plain <= 0 would let through to
    // the logarithm.
    if (screen_width <= 0 || screen_height <= 0 || !(reference.x > 0) || !(reference.y > 0)) return 1.0f;
    const float m = clamp01(match);
    // In log space, so that doubling one side and halving the other cancels out at 0.5.
    const float by_width = std::log(static_cast<float>(screen_width) / reference.x);
    const float by_height = std::log(static_cast<float>(screen_height) / reference.y);
    // A 2560x720 screen on a 1280x720 reference has ratios 2 and 1; at match 0.5 the scale is the
    // square root of 2, about 1.41.
    return std::exp(by_width + (by_height - by_width) * m);
}

float Canvas::scale_factor() const {
    return scale_for(reference_resolution, match, world().screen_width(), world().screen_height());
}

bool Canvas::is_root() const {
    const SceneObject* p = object().parent();
    return !p || !p->get_component_in_parents<Canvas>();
}

void Canvas::on_create() { world().system<UiSystem>().add_canvas(*this); }

void Canvas::on_destroy() {
    if (auto* s = world().find_system<UiSystem>()) s->remove_canvas(*this);
}

void Canvas::describe(ClassBuilder<Canvas>& c) {
    c.field("sort_order", &Canvas::sort_order)
        .field("reference_resolution", &Canvas::reference_resolution)
        .field("match", &Canvas::match)
        .operation("set_enabled", &Canvas::set_enabled);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::Canvas, "Canvas")
