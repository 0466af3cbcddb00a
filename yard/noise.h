#pragma once
// A smooth random signal in about -1..1 for shaking things: Perlin noise walked along a
// diagonal from a random start. A plain value, kept by the behaviour that samples it.
#include "engine/core/math.h"

namespace crane {

class Noise {
public:
    Vec2 seed{0, 0};
    float speed = 0;

    Noise() = default;
    // Draws the start point from the process-wide random stream.
    explicit Noise(float speed);

    // Walks frame_delta seconds on and reads the signal there.
    float Sample(double frame_delta);
};

}  // namespace crane
