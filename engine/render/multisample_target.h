#pragma once
// Where the 3D scene is drawn for smooth edges: a multisampled colour and depth buffer
// of the window's size, resolved into the window before the UI is drawn over it. A window
// whose format differs from ours refuses that; then it resolves through a plain buffer of
// our own and copies that across, a full-screen copy more per frame.
#include "engine/render/gl_headers.h"

namespace crane::render {

class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Binds the multisampled buffer for drawing, made or remade for this size; false
    // (nothing bound) when this device has no multisampling or the buffer is incomplete.
    bool begin(int width, int height, int samples);
    // Resolves into `target` (a framebuffer name, 0 the window) and leaves it bound.
    void finish(GLuint target);

private:
    void release();

    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    GLuint resolve_fbo_ = 0, resolve_colour_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool broken_ = false;
    bool through_copy_ = false;  // the window refused a direct resolve
};

}  // namespace crane::render
