/*
 * Lays out the bar in fractions of the screen, with pixel floors for small ones.
 */
#include "engine/render/loading_panel.h"

#include <algorithm>

namespace crane::render {

LoadingPanel LoadingPanel::for_screen(int width, int height) {
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    LoadingPanel p;
    // At height 1080 the bar is 43.2 pixels tall; below 300 the floor of 12 applies.
    const float bar_height = std::max(12.0f, h * 0.04f);
    p.bar_min = {w * 0.2f, h * 0.4f - bar_height * 0.5f};
    p.bar_max = {w * 0.8f, h * 0.4f + bar_height * 0.5f};
    p.edge = std::max(2.0f, bar_height * 0.12f);
    return p;
}

float LoadingPanel::fill_end(float progress) const {
    return bar_min.x + (bar_max.x - bar_min.x) * std::clamp(progress, 0.0f, 1.0f);
}

}  // namespace crane::render
