/*
 * Joins the UI system's dispatchers on enable and leaves them on disable, where a UI system that
 * cannot be found is passed over.
 */
#include "engine/ui/event_dispatcher.h"

#include "engine/core/class_builder.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace crane::ui {

void EventDispatcher::on_enable() { world().system<UiSystem>().add_dispatcher(*this); }

void EventDispatcher::on_disable() {
    if (auto* s = world().find_system<UiSystem>()) s->remove_dispatcher(*this);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::EventDispatcher, "EventDispatcher")
