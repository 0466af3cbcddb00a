#pragma once
// A sprite drawn in its object's rectangle. With raycast_target it catches the pointer,
// which also keeps the pointer from what lies beneath.
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace crane {
template <class C>
class ClassBuilder;
}

namespace crane::ui {

class Image : public Component {
public:
    SpriteRef sprite;
    Vec4 colour{1, 1, 1, 1};
    bool raycast_target = true;

    void set_sprite(const std::string& name) { sprite.name = name; }

    static void describe(ClassBuilder<Image>& c);
};

}  // namespace crane::ui
