#pragma once
// The bridge game's names, declared once: the virtual axes its on-screen controls write
// and its cranes read.
#include "engine/core/name_registry.h"

namespace crane::bridge_names {

inline const AxisName Horizontal2{"Horizontal2"};  // slew
inline const AxisName Vertical2{"Vertical2"};      // trolley or boom
inline const AxisName VerticalHookPosition{"VerticalHookPosition"};
inline const AxisName Moving{"Moving"};  // drive

}  // namespace crane::bridge_names
