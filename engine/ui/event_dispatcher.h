#pragma once
// Marks a scene as taking pointer input on its UI: without a live one, the UI system
// ignores pointer events. One per scene is enough.
#include "engine/core/component.h"

namespace crane::ui {

class EventDispatcher : public Component {
public:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace crane::ui
