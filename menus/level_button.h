#pragma once
// A level button of the older ten-level menu: levels 2 to 4 can be pressed once the
// level before is passed. Other levels are left as the scene has them.
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"

namespace crane {

class levelButton : public Behaviour {
public:
    int levelID = 0;

    void on_frame() override;

    static void describe(ClassBuilder<levelButton>& c) { c.field("levelID", &levelButton::levelID); }
};

}  // namespace crane
