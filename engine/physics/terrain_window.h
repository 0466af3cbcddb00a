#pragma once
// Rectangular windows of a terrain's maps, as read and written by HeightfieldTerrain.
#include <vector>

namespace crane {

// Normalised heights 0..1, indexed [z, x]: length rows of width samples.
struct HeightWindow {
    int width = 0;
    int length = 0;
    std::vector<float> values;

    HeightWindow() = default;
    HeightWindow(int w, int l, float fill = 0.0f)
        : width(w), length(l), values(static_cast<std::size_t>(w > 0 && l > 0 ? w * l : 0), fill) {}
    float& at(int z, int x) { return values[static_cast<std::size_t>(z * width + x)]; }
    float at(int z, int x) const { return values[static_cast<std::size_t>(z * width + x)]; }
};

// Texture weights indexed [z, x, layer].
struct WeightWindow {
    int width = 0;
    int length = 0;
    int layers = 0;
    std::vector<float> values;

    WeightWindow() = default;
    WeightWindow(int w, int l, int n, float fill = 0.0f)
        : width(w), length(l), layers(n),
          values(static_cast<std::size_t>(w > 0 && l > 0 && n > 0 ? w * l * n : 0), fill) {}
    float& at(int z, int x, int layer) { return values[static_cast<std::size_t>((z * width + x) * layers + layer)]; }
    float at(int z, int x, int layer) const {
        return values[static_cast<std::size_t>((z * width + x) * layers + layer)];
    }
};

}  // namespace crane
