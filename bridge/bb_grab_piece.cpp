/*
 * Handles the hook's trigger contacts: touching the free piece hangs it below the hook, and
 * touching the active target while GrabSomething is set releases the piece, sets it onto the
 * target and tells the mission manager. Between the two, BBH->Offset holds the load's height.
 */
#include "bridge/bb_grab_piece.h"

#include "bridge/bb_hook_position.h"
#include "bridge/bb_mission_manager.h"
#include "bridge/mission_pieces.h"
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace crane {

void BB_GrabPiece::on_trigger_enter(Collider& C) {
    if (!MM) return;
    SceneObject& hook = object();
    if (SceneObject* piece = free_piece_touched(*MM, C)) {
        Log::info(grab_log_line(C));
        hang_below(*piece, hook);
        GrabSomething = true;
        // In world units like the other scenes' hooks: the lift ray starts at the load's bottom.
        if (BBH) BBH->Offset = load_height(*piece);
        piece->set_layer(hanging_piece_layer);
    }
    if (GrabSomething && active_target_touched(*MM, C)) {
        // If the piece no longer exists, only the placing is skipped: the hook is still freed and
        // the mission still told.
        SceneObject* piece = MM->SinglePiece.get();
        release_hook_children(hook);
        if (piece) set_onto_target(*piece, C.transform());
        GrabSomething = false;
        MM->PiecePlaced();
        if (BBH) BBH->Offset = 0;
        C.object().set_layer(built_piece_layer);
    }
}

void BB_GrabPiece::describe(ClassBuilder<BB_GrabPiece>& c) {
    c.field("MM", &BB_GrabPiece::MM).field("BBH", &BB_GrabPiece::BBH);
}

CRANE_CLASS(BB_GrabPiece)

}  // namespace crane
