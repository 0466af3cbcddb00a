/*
 * All state is in seed: each sample advances it, then stretches the noise value, so 0.75 comes out
 * as 0.5.
 */
#include "yard/noise.h"

#include "engine/core/noise.h"
#include "engine/core/random.h"

namespace crane {

Noise::Noise(float speed_value) : speed(speed_value) {
    seed.x = Random::value();
    seed.y = Random::value();
}

float Noise::Sample(double frame_delta) {
    const float walk = speed * static_cast<float>(frame_delta);
    seed += Vec2(walk, walk);
    return 2.0f * perlin_noise(seed.x, seed.y) - 1.0f;
}

}  // namespace crane
