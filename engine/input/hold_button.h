#pragma once
// A button that holds a virtual axis at a value while it is pressed and lets it go to 0
// when released, wherever the finger is by then.
//
// Scene fields: "axis" (the axis name; empty writes nothing) and "value" (1). The object
// needs a RectBox and a raycast target (an Image) to be pressed.
//
// Several fingers on one button hold it until the last lets go. Two buttons on one axis
// (hook up and hook down) share it: releasing one hands the axis back to the other if
// that one is still held, rather than zeroing it under the finger.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_listener.h"

namespace crane {

template <class C>
class ClassBuilder;

class HoldButton : public Component, public ui::PointerListener {
public:
    std::string axis;
    float value = 1.0f;

    bool held() const { return !pointers_.empty(); }

    void on_disable() override { release_all(); }
    void on_pointer_down(const ui::PointerEvent& e) override;
    void on_pointer_up(const ui::PointerEvent& e) override;

    static void describe(ClassBuilder<HoldButton>& c);

private:
    void release_all();
    // What the axis reads once this button lets go: the latest other held button's value.
    float axis_after_release() const;

    std::vector<int> pointers_;
    std::uint64_t pressed_at_ = 0;  // press order among hold buttons
};

}  // namespace crane
