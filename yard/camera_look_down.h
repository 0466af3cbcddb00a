#pragma once
// Does nothing; the scenes carry it on a camera, so loading them needs the class.
#include "engine/core/class_builder.h"

namespace crane {

class CameraLookDown : public Behaviour {};

}  // namespace crane
