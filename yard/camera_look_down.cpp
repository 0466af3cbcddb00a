#include "yard/camera_look_down.h"

namespace crane {

CRANE_CLASS(CameraLookDown)

}  // namespace crane
