/*
 * Each physics step builds a target rotation from three sine waves and blends the current rotation
 * toward it, so multSlerp sets how closely the ship follows the waves.
 */
#include "yard/sway_ship.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/core/random.h"

namespace crane {

CRANE_CLASS(SwayShip)

void SwayShip::on_start() {
    offsetX = Random::value() - 0.5f;
    offsetY = Random::value() - 0.5f;
    offsetZ = Random::value() - 0.5f;
}

void SwayShip::on_physics_step() {
    const TimeInfo& time = world().time();
    ft = static_cast<float>(time.physics_clock);
    // The offset is added before scaling, so it counts in seconds: with multSin 2, an offset of
    // 0.25 shifts the wave by 0.5 radians.
    auto wave = [&](float offset) { return std::sin((ft + offset) * multSin); };
    sin = wave(offsetX);
    euler.x = sin * eulerBase.x;
    sin = wave(offsetY);
    euler.y = sin * eulerBase.y;
    sin = wave(offsetZ);
    euler.z = sin * eulerBase.z;
    rotation = quat_from_euler(euler);
    const float factor = static_cast<float>(time.physics_step) * multSlerp;
    transform().set_rotation(blend_rotation(transform().rotation(), rotation, factor));
}

}  // namespace crane
