#pragma once
// The floating marker over a dig place or a truck: turned to face along the main
// camera's line of sight, and shown only while the named machine is farther away than
// marker_distance.
#include <string_view>

#include "engine/core/handle.h"

namespace crane {

class SceneObject;
class Transform;

inline constexpr float marker_distance = 15.0f;

// Turns and shows or hides marker for the place at `place`. A scene without the machine
// leaves the marker as it is and says so once (warned keeps that).
void update_marker(SceneObject* marker, const Transform& place, std::string_view machine, bool& warned);

}  // namespace crane
