#pragma once
// Sets its object's world rotation to the Euler angles, in degrees, given by the world
// position of cur (when cur is no more than 180 units farther from or nearer to the
// origin than this object is).
#include "engine/core/class_builder.h"

namespace crane {

class RotateTo : public Behaviour {
public:
    Handle<Transform> cur;

    void on_start() override { turn(); }
    void on_frame() override { turn(); }

    // Its own position turned fully onto cur's direction, its length moved toward cur's
    // by at most 180 units. Zero vectors have no direction: the other one's is used,
    // and two zero vectors give zero.
    static Vec3 turned_toward(const Vec3& from, const Vec3& to);

    static void describe(ClassBuilder<RotateTo>& c) { c.field("cur", &RotateTo::cur); }

private:
    void turn();
};

}  // namespace crane
