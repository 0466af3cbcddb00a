#pragma once
// What the player cannot judge from a distant camera: where the hook is over the yard and
// how high. A plumb line runs from the hook (or from under its load) down to the first
// solid surface, with a ring where it meets it; the container the hook would take is
// outlined; the drop place glows while the hanging container is over it.
//
// The cues are drawings only: their objects carry no colliders, tags or layers, so the
// hook's floor ray, the triggers and the drop places never see them.
#include <vector>

#include "engine/core/class_builder.h"
#include "engine/physics/ray_hit.h"

namespace crane {

class Main;
class hook;

class HookGuide : public Behaviour {
public:
    Handle<hook> craneHook;       // default: the first hook in the scene
    Handle<Main> main;            // default: the first Main in the scene
    Handle<Transform> plumbLine;  // a unit-long line hanging down from its origin; stretched along y
    Handle<Transform> groundRing;
    Handle<Transform> takeMark;   // laid on the roof of the container under the hook
    Handle<Transform> dropMark;   // laid on the drop place under the hanging container
    float dropReach = 1.2f;       // world units, across, between the load's and the place's middles

    // The point the plumb line meets, valid after a frame.
    const Vec3& ground_point() const { return ground_; }

    void on_start() override;
    void on_frame() override;

    static void describe(ClassBuilder<HookGuide>& c);

private:
    SceneObject* carried() const;
    void place_take_mark(SceneObject* under);
    void place_drop_mark(SceneObject* load);

    Vec3 ground_{0, 0, 0};
    std::vector<RayHit> hits_;
};

}  // namespace crane
