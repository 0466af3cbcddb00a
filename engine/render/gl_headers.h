#pragma once
// OpenGL ES 3 entry points, linked straight from libGLESv2 (no loader needed on Mesa
// or Android).
#include <GLES3/gl3.h>
