#pragma once
// The menus' names, declared once: the children their code looks up on buttons and
// screens.
#include "engine/core/name_registry.h"

namespace crane::menu_names {

inline const ObjectName Image{"Image"};
inline const ObjectName Text{"Text"};

}  // namespace crane::menu_names
