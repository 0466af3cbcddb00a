#pragma once
// What drawing one frame cost: draw calls (every glDraw*), triangles sent, and how much
// of the batching was reused.
#include <cstdint>

namespace crane::render {

struct FrameStats {
    int draw_calls = 0;
    int shadow_draw_calls = 0;  // included in draw_calls
    int ui_draw_calls = 0;      // included in draw_calls
    uint64_t triangles = 0;
    int instances = 0;
    int batches = 0;
    int batches_uploaded = 0;

    void add_draw(uint64_t tris) {
        ++draw_calls;
        triangles += tris;
    }
};

}  // namespace crane::render
