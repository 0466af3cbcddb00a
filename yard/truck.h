#pragma once
// The truck that takes the bucket's loads. A loaded bucket entering its trigger is
// emptied into it: the drop is counted and the load shows (ground_model raised to the
// stage of this drop, or brick_model shown when bricks is set). At drops_needed drops
// the level is won through Main, once. Its marker shows while the "Digger" is more than
// 15 units away.
#include <vector>

#include "engine/core/class_builder.h"

namespace crane {

class truck : public Behaviour {
public:
    Handle<SceneObject> highlight;
    Handle<Transform> ground_model;
    Handle<SceneObject> brick_model;
    int drops = 0;
    int drops_needed = 1;
    std::vector<float> ground_model_stages;  // the load's local height after drop 1, 2, ...
    bool bricks = false;

    void on_frame() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(ClassBuilder<truck>& c) {
        c.field("highlight", &truck::highlight)
            .field("ground_model", &truck::ground_model)
            .field("brick_model", &truck::brick_model)
            .field("drops", &truck::drops)
            .field("drops_needed", &truck::drops_needed)
            .field("ground_model_stages", &truck::ground_model_stages)
            .field("bricks", &truck::bricks);
    }

private:
    bool warned_ = false;
    bool won_ = false;
};

}  // namespace crane
