#pragma once
// The mission's first view: once set-up has made the free piece and marked the target,
// the camera backs off along its own viewing direction until the crane, the free piece
// and the active target are all in the picture. The viewpoint the camera starts from
// moves with it, so the camera button comes back to the same view.
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace crane {

class BB_StartView : public Behaviour {
public:
    Handle<Transform> Viewpoint;  // the camera switcher's viewpoint 0
    float Margin = 1.15f;         // > 1 leaves room around what is framed
    float MinDistance = 12;       // from the middle of what is framed, world units
    float TopKept = 0.22f;        // share of the screen's height kept clear at the top (the tutorial band)

    void on_frame() override;

    // Where a camera turned by `rotation` (vertical field of view in degrees, width over
    // height `aspect`) sees every corner of the box [lo, hi] with the margin, below the
    // top share `top_kept` of the picture.
    static Vec3 framing_position(Vec3 lo, Vec3 hi, Quat rotation, float fov_degrees, float aspect, float margin,
                                 float min_distance, float top_kept = 0);

    static void describe(ClassBuilder<BB_StartView>& c) {
        c.field("Viewpoint", &BB_StartView::Viewpoint)
            .field("Margin", &BB_StartView::Margin)
            .field("MinDistance", &BB_StartView::MinDistance)
            .field("TopKept", &BB_StartView::TopKept);
    }

private:
    bool framed_ = false;
};

}  // namespace crane
