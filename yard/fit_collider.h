#pragma once
// Moves the box collider of each detail's last child onto the detail itself, once each
// time isStart is set.
#include <vector>

#include "engine/core/class_builder.h"

namespace crane {

class FitCollider : public Behaviour {
public:
    std::vector<Handle<SceneObject>> details;
    bool isStart = false;

    void on_frame() override;

    static void describe(ClassBuilder<FitCollider>& c) {
        c.field("details", &FitCollider::details).field("isStart", &FitCollider::isStart);
    }

private:
    void fit(SceneObject& detail);
};

}  // namespace crane
