/*
 * Hangs the free piece centred on the hook when they touch, and passes its height to whichever of
 * the two cranes is set. When the hook then touches the active target, it lets the piece go,
 * places it and tells the mission manager. GrabSomething links the two contacts, and both Offsets
 * return to 0 at the end.
 */
#include "bridge/bb_grab_piece_islands.h"

#include "bridge/bb_derek_crane_controls.h"
#include "bridge/bb_mission_manager_islands.h"
#include "bridge/bb_tower_crane_controls.h"
#include "bridge/mission_pieces.h"
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace crane {

void BB_GrabPiece_Islands::on_trigger_enter(Collider& C) {
    if (!MM) return;
    SceneObject& hook = object();
    if (SceneObject* piece = free_piece_touched(*MM, C)) {
        Log::info(grab_log_line(C));
        Log::info(mesh_centre_log_line(hang_centred(*piece, hook)));
        // Measured once, after the piece is hung, so both cranes get the same height.
        const float height = load_height(*piece);
        if (BB_TCC) BB_TCC->Offset = height;
        piece->set_layer(hanging_piece_layer);
        if (BB_DCC) BB_DCC->Offset = height;
        GrabSomething = true;
    }
    if (GrabSomething && active_target_touched(*MM, C)) {
        // May be null; the load state is then still cleared and PiecePlaced still runs.
        SceneObject* piece = MM->SinglePiece.get();
        release_hook_children(hook);
        // The camera mount rides on the hook; only the piece is let go.
        if (CameraPlaceChildren) CameraPlaceChildren->set_parent(&hook.transform(), true);
        if (piece) set_onto_target(*piece, C.transform());
        GrabSomething = false;
        MM->PiecePlaced();
        if (BB_TCC) BB_TCC->Offset = 0;
        if (BB_DCC) BB_DCC->Offset = 0;
    }
}

void BB_GrabPiece_Islands::describe(ClassBuilder<BB_GrabPiece_Islands>& c) {
    c.field("MM", &BB_GrabPiece_Islands::MM)
        .field("CameraPlaceChildren", &BB_GrabPiece_Islands::CameraPlaceChildren)
        .field("BB_TCC", &BB_GrabPiece_Islands::BB_TCC)
        .field("BB_DCC", &BB_GrabPiece_Islands::BB_DCC);
}

CRANE_CLASS(BB_GrabPiece_Islands)

}  // namespace crane
