/*
 * Both hooks run the same check, which can only turn the object off, so one that is already off
 * stays off in a development run too.
 */
#include "engine/ui/development_only.h"

#include "engine/core/class_builder.h"
#include "engine/core/scene_object.h"
#include "engine/platform/app_identity.h"

namespace crane::ui {

void DevelopmentOnly::on_create() { hide_unless_development(); }

void DevelopmentOnly::on_enable() { hide_unless_development(); }

void DevelopmentOnly::hide_unless_development() {
    if (!AppIdentity::development()) object().set_active(false);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::DevelopmentOnly, "DevelopmentOnly")
