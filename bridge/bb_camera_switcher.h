#pragma once
// A camera button: moves the camera through fixed viewpoints and keeps it riding the
// last one chosen.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_CameraSwitcher : public Behaviour {
public:
    std::vector<Handle<Transform>> CameraPositions;  // viewpoint 0 is the camera's place in the layout
    Handle<SceneObject> Camer;
    int CurrentCamera = 0;

    void Button_Camera();

    static void describe(ClassBuilder<BB_CameraSwitcher>& c) {
        c.field("CameraPositions", &BB_CameraSwitcher::CameraPositions)
            .field("Camer", &BB_CameraSwitcher::Camer)
            .field("CurrentCamera", &BB_CameraSwitcher::CurrentCamera)
            .operation("Button_Camera", &BB_CameraSwitcher::Button_Camera);
    }
};

}  // namespace crane
