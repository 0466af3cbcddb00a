#pragma once
// A liftable crate carried by parenting. Touching a hook makes it the hook's child;
// touching "ground" sets it down a fixed height above the contact point. After each
// pick-up or landing it waits 2 seconds before it can be picked up or put down again.
// Tag "crate", or "container" for a container carried the same way, which gets a fully
// frozen body while carried.
#include "engine/core/class_builder.h"

namespace crane {

class crate : public Behaviour {
public:
    bool canBePlaced = false;

    static constexpr double pause_seconds = 2.0;
    static constexpr float crate_landing_height = 1.5f;
    static constexpr float container_landing_height = 2.8f;

    Routine pause();

    void on_start() override;
    void on_frame() override;
    void on_trigger_enter(Collider& coll) override;
    void on_collision_enter(const Collision& collision) override;

    static void describe(ClassBuilder<crate>& c) { c.field("canBePlaced", &crate::canBePlaced); }

private:
    void set_box_enabled(bool on);
};

}  // namespace crane
