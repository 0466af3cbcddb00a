#pragma once
// The stb single-file libraries the renderer uses (Debian's libstb-dev headers); their
// code is compiled once, in stb_libraries.cpp.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
