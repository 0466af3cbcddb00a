#pragma once
// The crane's digging bucket (its trigger tagged "bucket"): knows whether it is inside a
// dig place and, while it stays in one, asks the crane's Main to dig there.
#include "engine/core/class_builder.h"

namespace crane {

class Bucket : public Behaviour {
public:
    bool in_place = false;

    void on_trigger_enter(Collider& other) override;
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void describe(ClassBuilder<Bucket>& c) { c.field("in_place", &Bucket::in_place); }
};

}  // namespace crane
