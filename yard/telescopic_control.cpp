#include "yard/telescopic_control.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace crane {

CRANE_CLASS(TelescopicControl)

void TelescopicControl::on_start() {
    // Laid out first, so the position is the one on screen.
    world().system<ui::UiSystem>().refresh_layout();
    m_StartPos = transform().position();
}
void TelescopicControl::on_pointer_down(const ui::PointerEvent&) { Log::info("OnPointerDown"); }
void TelescopicControl::on_pointer_up(const ui::PointerEvent&) { Log::info("OnOnPointerUp"); }
void TelescopicControl::on_pointer_drag(const ui::PointerEvent&) { Log::info("OnDrag"); }

}  // namespace crane
