/*
 * Registers the fieldless marker component under the name "KeyHelp".
 */
#include "engine/ui/key_help.h"

#include "engine/core/class_builder.h"

CRANE_CLASS_NAMED(crane::ui::KeyHelp, "KeyHelp")
