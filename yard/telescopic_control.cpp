#include "yard/telescopic_control.h"

#include "engine/core/log.h"

namespace crane {

CRANE_CLASS(TelescopicControl)

void TelescopicControl::on_start() { m_StartPos = transform().position(); }
void TelescopicControl::on_pointer_down(const ui::PointerEvent&) { Log::info("OnPointerDown"); }
void TelescopicControl::on_pointer_up(const ui::PointerEvent&) { Log::info("OnOnPointerUp"); }
void TelescopicControl::on_pointer_drag(const ui::PointerEvent&) { Log::info("OnDrag"); }

}  // namespace crane
