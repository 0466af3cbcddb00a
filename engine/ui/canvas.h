#pragma once
// The root of a UI: a screen-space overlay scaled from a reference resolution.
// The component's enabled flag is the canvas's: a disabled canvas draws nothing and
// takes no pointer events. Higher sort_order draws on top.
// A root canvas sits at the screen centre with its scale factor as its scale and owns
// the fields of a RectBox on its object. A canvas inside another is laid out as part of
// it, but its own sort_order and enabled flag hold for what lies below it.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace crane {
template <class C>
class ClassBuilder;
}

namespace crane::ui {

class RectBox;

class Canvas : public Component {
public:
    int sort_order = 0;
    Vec2 reference_resolution{1280, 720};
    // 0 scales by width, 1 by height, between blends the two logarithmically.
    float match = 0.5f;

    // For the world's screen size now.
    float scale_factor() const;
    static float scale_for(Vec2 reference, float match, int screen_width, int screen_height);
    // No canvas above it: it places itself on the screen and lays out what is below.
    bool is_root() const;

    void on_create() override;
    void on_destroy() override;

    static void describe(ClassBuilder<Canvas>& c);

private:
    friend class UiLayout;
    // What the last layout pass read from each rectangle below, so that a frame where
    // nothing moved skips the pass. The pointers hold while the object tree keeps its shape.
    struct LaidOutBox {
        const RectBox* box;
        const Transform* transform;
        Vec2 written;            // the local position the pass left
        std::array<Vec2, 5> fields;  // anchors, pivot, anchored position, size
    };
    std::vector<LaidOutBox> laid_out_;
    std::uint64_t laid_out_structure_ = 0;  // 0: no pass yet
    Vec2 laid_out_size_{0, 0};
};

}  // namespace crane::ui
