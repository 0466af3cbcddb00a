#pragma once
// Where the loading panel puts its bar on a screen of a given size, and its colours: the
// window draws it, on a plain background, at each step of a scene load (0, 0.5, 1).
#include "engine/core/math.h"

namespace crane::render {

struct LoadingPanel {
    Vec2 bar_min{0, 0};  // screen pixels, origin bottom-left
    Vec2 bar_max{0, 0};
    float edge = 3;  // the frame around the bar, pixels

    static constexpr Vec4 background{0.10f, 0.12f, 0.15f, 1.0f};
    static constexpr Vec4 frame{0.80f, 0.82f, 0.86f, 1.0f};
    static constexpr Vec4 track{0.20f, 0.22f, 0.26f, 1.0f};
    static constexpr Vec4 fill{0.35f, 0.65f, 0.95f, 1.0f};

    // Centred, three fifths of the width, a little below the middle.
    static LoadingPanel for_screen(int width, int height);
    // Where the fill ends for progress in 0..1 (clamped).
    float fill_end(float progress) const;
};

}  // namespace crane::render
