/*
 * Passes each trigger contact to grab_centred_or_set_down together with the hook, the manager, BBH
 * and the GrabSomething flag; without a manager, contacts are ignored.
 */
#include "bridge/bb_grab_piece_new.h"

#include "bridge/bb_hook_position.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/mission_pieces.h"
#include "engine/core/class_builder.h"
#include "engine/physics/collider.h"

namespace crane {

void BB_GrabPiece_New::on_trigger_enter(Collider& C) {
    if (MM) grab_centred_or_set_down(object(), *MM, BBH.get(), GrabSomething, C);
}

void BB_GrabPiece_New::describe(ClassBuilder<BB_GrabPiece_New>& c) {
    c.field("MM", &BB_GrabPiece_New::MM).field("BBH", &BB_GrabPiece_New::BBH);
}

CRANE_CLASS(BB_GrabPiece_New)

}  // namespace crane
