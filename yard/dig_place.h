#pragma once
// A place to dig (its trigger tagged "DiggingPlace"). While the bucket stays in it,
// the crane's Main is asked to dig; a brick pile (bricks) is not dug: the bucket takes
// it whole, so it vanishes at the first touch and the bucket counts as loaded.
// Its marker shows while the "Excavator" is more than 15 units away.
#include "engine/core/class_builder.h"

namespace crane {

class DigPlace : public Behaviour {
public:
    Handle<SceneObject> highlight;
    bool bricks = false;

    void on_frame() override;
    void on_trigger_enter(Collider& other) override;
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void describe(ClassBuilder<DigPlace>& c) {
        c.field("highlight", &DigPlace::highlight).field("bricks", &DigPlace::bricks);
    }

private:
    bool warned_ = false;
};

}  // namespace crane
