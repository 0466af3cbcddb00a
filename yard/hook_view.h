#pragma once
// A camera mount that keeps the hook and its load in sight: it looks halfway (by angle)
// between the hook and the point its plumb line meets, so both stay in the picture
// while they are less than the camera's view apart. Fixed on the crane (the cab) it only
// turns, and steps back from the hook when the two are too far apart to fit; set not to
// turn, it keeps its own framing and only draws back along its line of sight as far as
// it must to keep both in the picture; following, it also stands at `offset` from the hook, taken
// outward from the crane (z), up (y) and to the side (x), so the player looks past the
// hook the way the jib points.
#include "engine/core/class_builder.h"

namespace crane {

class HookGuide;

class HookView : public Behaviour {
public:
    Handle<Transform> target;  // the hook
    Handle<Transform> crane;   // the crane's turning centre, for "outward"; required to follow
    bool follow = false;
    bool turn = true;
    Vec3 offset{0, 6, -12};
    Handle<HookGuide> guide;  // where the load and the ground are; without it, lookBelow
    float lookBelow = 2.0f;   // aim this far under the hook

    void on_start() override;
    void on_frame() override;

    static void describe(ClassBuilder<HookView>& c) {
        c.field("target", &HookView::target)
            .field("crane", &HookView::crane)
            .field("follow", &HookView::follow)
            .field("turn", &HookView::turn)
            .field("offset", &HookView::offset)
            .field("guide", &HookView::guide)
            .field("lookBelow", &HookView::lookBelow);
    }

private:
    void aim();
    void draw_back(const Vec3& hook_at, const Vec3& ground);

    Vec3 heading_{0, 0, 1};
    Vec3 seat_{0, 0, 0};  // the fixed mount's own local pose, from the start
    Quat seat_turn_{1, 0, 0, 0};
};

}  // namespace crane
