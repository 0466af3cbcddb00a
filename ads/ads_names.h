#pragma once
// The ads manager's names, declared once: the children of its fake advertisement.
#include "engine/core/name_registry.h"

namespace crane::ads_names {

inline const ObjectName AdCanvas{"AdCanvas"};
inline const ObjectName FakeMessageText{"FakeMessageText"};
inline const ObjectName CloseButton{"CloseButton"};

}  // namespace crane::ads_names
