/*
 * Describes the text component to the class system under the name "Text", so that scene files can
 * fill its fields and bindings can call its two setters by name.
 */
#include "engine/ui/text.h"

#include "engine/core/class_builder.h"

// Listed in the order the enumerators are declared in text.h.
CRANE_ENUM_NAMES(crane::ui::TextAlignment, "upper_left", "upper_centre", "upper_right", "middle_left",
                 "middle_centre", "middle_right", "lower_left", "lower_centre", "lower_right")

namespace crane::ui {

void Text::describe(ClassBuilder<Text>& c) {
    c.field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("colour", &Text::colour)
        .field("alignment", &Text::alignment)
        .field("raycast_target", &Text::raycast_target)
        .operation("set_text", &Text::set_text)
        .operation("set_enabled", &Text::set_enabled);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::Text, "Text")
