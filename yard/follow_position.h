#pragma once
// Keeps its object exactly on a target's position.
#include "engine/core/class_builder.h"

namespace crane {

class FollowPosition : public Behaviour {
public:
    Handle<Transform> target;

    void on_start() override;
    void on_frame() override;

    static void describe(ClassBuilder<FollowPosition>& c) { c.field("target", &FollowPosition::target); }

private:
    void give_up();
};

}  // namespace crane
