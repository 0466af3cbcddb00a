#pragma once
// Two buttons that show while any of the menu panels is open and hide otherwise.
#include <vector>

#include "engine/core/class_builder.h"

namespace crane {

class ShowHide : public Behaviour {
public:
    std::vector<Handle<SceneObject>> menu;
    Handle<SceneObject> btn1;
    Handle<SceneObject> btn2;

    void on_frame() override;

    // Some menu object was active at the last frame.
    bool any_menu_open() const { return b; }

    static void describe(ClassBuilder<ShowHide>& c) {
        c.field("menu", &ShowHide::menu).field("btn1", &ShowHide::btn1).field("btn2", &ShowHide::btn2);
    }

private:
    bool b = false;
};

}  // namespace crane
