#include "bridge/bb_grab_piece_new.h"

#include "bridge/bb_hook_position.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/mission_pieces.h"
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace crane {

void BB_GrabPiece_New::on_trigger_enter(Collider& C) {
    if (!MM) return;
    SceneObject& hook = object();
    if (SceneObject* piece = free_piece_touched(*MM, C)) {
        Log::info(grab_log_line(C));
        Log::info(mesh_centre_log_line(hang_centred(*piece, hook)));
        GrabSomething = true;
        if (BBH) BBH->Offset = load_height(*piece);
        piece->set_layer(hanging_piece_layer);
    }
    if (GrabSomething && active_target_touched(*MM, C)) {
        SceneObject* piece = MM->SinglePiece.get();
        release_hook_children(hook);
        if (piece) set_onto_target(*piece, C.transform());
        GrabSomething = false;
        MM->PiecePlaced();
        if (BBH) BBH->Offset = 0;
    }
}

void BB_GrabPiece_New::describe(ClassBuilder<BB_GrabPiece_New>& c) {
    c.field("MM", &BB_GrabPiece_New::MM).field("BBH", &BB_GrabPiece_New::BBH);
}

CRANE_CLASS(BB_GrabPiece_New)

}  // namespace crane
