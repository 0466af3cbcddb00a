/*
 * Gives scene files the image's fields by name and offers set_sprite and set_enabled as operations
 * that can be called by name.
 */
#include "engine/ui/image.h"

#include "engine/core/class_builder.h"

namespace crane::ui {

void Image::describe(ClassBuilder<Image>& c) {
    c.field("sprite", &Image::sprite)
        .field("colour", &Image::colour)
        .field("raycast_target", &Image::raycast_target)
        .operation("set_sprite", &Image::set_sprite)
        .operation("set_enabled", &Image::set_enabled);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::Image, "Image")
