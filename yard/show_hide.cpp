/*
 * Polls the panels each frame, stopping at the first active one, and switches a button only when
 * its state differs.
 */
#include "yard/show_hide.h"

namespace crane {

CRANE_CLASS(ShowHide)

void ShowHide::on_frame() {
    b = false;
    for (const auto& m : menu)
        if (m && m->active_self()) {
            b = true;
            break;
        }
    for (SceneObject* btn : {btn1.get(), btn2.get()})
        if (btn && btn->active_self() != b) btn->set_active(b);
}

}  // namespace crane
