/*
 * Steps CurrentCamera through CameraPositions, one viewpoint per call and back to 0 after the
 * last, then puts the camera at that viewpoint and parents it there so that it follows.
 */
#include "bridge/bb_camera_switcher.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace crane {

void BB_CameraSwitcher::Button_Camera() {
    Log::info("Camera changed!");
    const int count = static_cast<int>(CameraPositions.size());
    if (count == 0) {
        Log::error("BB_CameraSwitcher on \"" + object().path() + "\": no CameraPositions");
        return;
    }
    // Also brings back an index the scene set out of range.
    if (CurrentCamera >= 0 && CurrentCamera < count - 1)
        ++CurrentCamera;
    else
        CurrentCamera = 0;
    // CurrentCamera has already moved on, so a missing viewpoint costs one press and the next
    // press tries the one after it.
    Transform* view = CameraPositions[static_cast<std::size_t>(CurrentCamera)].get();
    SceneObject* camera = Camer.get();
    if (!view || !camera) {
        Log::error("BB_CameraSwitcher on \"" + object().path() + "\": " +
                   (camera ? "viewpoint " + std::to_string(CurrentCamera) + " is missing" : std::string("no Camer")));
        return;
    }
    camera->transform().set_position_and_rotation(view->position(), view->rotation());
    camera->transform().set_parent(view, true);
}


CRANE_CLASS(BB_CameraSwitcher)

}  // namespace crane
