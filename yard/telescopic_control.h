#pragma once
// A drag control that only notes where it stood at start and logs its pointer events;
// it writes no axis.
#include <string>

#include "engine/core/class_builder.h"
#include "engine/ui/pointer_listener.h"

namespace crane {

class TelescopicControl : public Behaviour, public ui::PointerListener {
public:
    int MovementRange = 100;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    Vec3 m_StartPos{0, 0, 0};
    bool m_UseX = false;
    bool m_UseY = false;

    void on_start() override;
    void on_pointer_down(const ui::PointerEvent&) override;
    void on_pointer_up(const ui::PointerEvent&) override;
    void on_pointer_drag(const ui::PointerEvent&) override;

    static void describe(ClassBuilder<TelescopicControl>& c) {
        c.field("MovementRange", &TelescopicControl::MovementRange)
            .field("horizontalAxisName", &TelescopicControl::horizontalAxisName)
            .field("verticalAxisName", &TelescopicControl::verticalAxisName)
            .field("m_StartPos", &TelescopicControl::m_StartPos)
            .field("m_UseX", &TelescopicControl::m_UseX)
            .field("m_UseY", &TelescopicControl::m_UseY);
    }
};

}  // namespace crane
