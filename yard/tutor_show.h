#pragma once
// Tutorial messages shown one at a time while the controls and joysticks are hidden.
// Enabling the object starts the tutorial; each Show() moves to the next message and,
// after the last, brings the controls back and deactivates the object.
#include <vector>

#include "engine/core/class_builder.h"

namespace crane {

class BB_MissionManagerNew;

class TutorShow : public Behaviour {
public:
    std::vector<Handle<SceneObject>> messages;
    std::vector<Handle<SceneObject>> controls;
    bool ShowJoystickAfter = true;

    void on_enable() override;

    void Show();
    // Shows (true) or hides (false) every object of controls.
    void HideControls(bool active);

    // Messages shown so far; never counts down, so a tutorial runs once.
    int curent_show() const { return curentShow; }

    static void describe(ClassBuilder<TutorShow>& c) {
        c.field("messages", &TutorShow::messages)
            .field("controls", &TutorShow::controls)
            .field("ShowJoystickAfter", &TutorShow::ShowJoystickAfter)
            .operation("Show", &TutorShow::Show)
            .operation("HideControls", &TutorShow::HideControls);
    }

private:
    void set_joysticks(bool active);

    int curentShow = 0;
};

}  // namespace crane
