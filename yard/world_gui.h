#pragma once
// A label in the world that turns about the vertical to face the main camera, keeping
// its own tilt.
#include "engine/core/class_builder.h"

namespace crane {

class WorldGUI : public Behaviour {
public:
    void on_frame() override;
};

}  // namespace crane
