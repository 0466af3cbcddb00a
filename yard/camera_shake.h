#pragma once
// Shakes its object about where it stood at start: a big slow wobble plus a small quick
// one, along the world x and y axes only.
#include "engine/core/class_builder.h"
#include "yard/noise.h"

namespace crane {

class CameraShake : public Behaviour {
public:
    float bigRadius = 3.0f;
    float bigSpeed = 0.5f;
    float smallRadius = 0.5f;
    float smallSpeed = 2.0f;

    void on_start() override;
    void on_frame() override;

    const Vec3& init_pos() const { return initPos; }

    static void describe(ClassBuilder<CameraShake>& c) {
        c.field("bigRadius", &CameraShake::bigRadius)
            .field("bigSpeed", &CameraShake::bigSpeed)
            .field("smallRadius", &CameraShake::smallRadius)
            .field("smallSpeed", &CameraShake::smallSpeed);
    }

private:
    Vec3 initPos{0, 0, 0};
    Noise noiseBigX;
    Noise noiseBigY;
    Noise noiseSmallX;
    Noise noiseSmallY;
};

}  // namespace crane
