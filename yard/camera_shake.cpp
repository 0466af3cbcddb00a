/*
 * Each frame adds fresh noise to the position saved at start, not to the current one, so offsets
 * don't accumulate and other moves of the object are overwritten.
 */
#include "yard/camera_shake.h"

#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(CameraShake)

void CameraShake::on_start() {
    initPos = transform().position();
    // Speeds are read only here; the radii are read every frame.
    noiseBigX = Noise(bigSpeed);
    noiseBigY = Noise(bigSpeed);
    noiseSmallX = Noise(smallSpeed);
    noiseSmallY = Noise(smallSpeed);
}

void CameraShake::on_frame() {
    const double dt = world().time().frame_delta;
    const float x = noiseBigX.Sample(dt) * bigRadius + noiseSmallX.Sample(dt) * smallRadius;
    const float y = noiseBigY.Sample(dt) * bigRadius + noiseSmallY.Sample(dt) * smallRadius;
    transform().set_position(initPos + Vec3(x, y, 0));
}

}  // namespace crane
