#pragma once
// The pieces of a mission: the target list's states, the free piece that the crane
// carries, and the hook's hold on it. Shared by the four mission managers and the four
// grab behaviours, which differ only in which of these they call and with what numbers.
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace crane {

// Pieces are modelled in mesh units.
inline constexpr float mesh_to_world = 0.0075f;

inline constexpr int hanging_piece_layer = 0;
inline constexpr int built_piece_layer = 13;
inline constexpr int target_place_layer = 14;

struct MeshBounds {
    Vec3 centre{0, 0, 0};
    Vec3 size{0, 0, 0};
};
// The bounds of the piece's mesh in mesh units; zero when it has no renderer.
MeshBounds mesh_bounds(const SceneObject& piece);

// --- the target list ---
// Activates the list's parent, deactivates every target after the first, then activates
// the first. False (nothing changed) when the list is empty or its first entry unset.
bool open_target_list(const std::vector<Handle<SceneObject>>& targets);
// Target-place layer, trigger collider and the red main texture on its own material.
void mark_active_target(SceneObject& target, const TextureRef& red_texture);
// Parts of mark_active_target, for the island manager that layers the target early.
void put_on_target_layer(SceneObject& target);
void make_trigger_and_red(SceneObject& target, const TextureRef& red_texture);

// --- the free piece ---
// The crane's position raised along its own up axis and the world's.
Vec3 above_crane(const SceneObject& crane, float along_crane_up, float along_world_up);
// A copy of the target at a world position, with the target's rotation; made before the
// target is marked, so it keeps the target's own layer, material and collider setting.
SceneObject& make_free_piece(const SceneObject& target, const Vec3& position, SceneObject* parent = nullptr);
// Moves the piece along its own axes by -0.0075 x its mesh centre, so the mesh centre
// lands where its origin was.
void centre_on_mesh(SceneObject& piece);
void lift(SceneObject& piece, float along_world_up, const Vec3& more_world = Vec3(0, 0, 0));
// Gives the piece the world scale of the target's parent with y and z swapped (the
// pieces' meshes stand on their z axis). Returns that parent scale.
Vec3 scale_from_target_parent(SceneObject& piece, const SceneObject& target);

// --- on the hook ---
// Hangs the piece centred below the hook and makes it a child of the hook. Returns the
// mesh bounds it used.
MeshBounds hang_centred(SceneObject& piece, SceneObject& hook);
// Hangs the piece with its origin one unit below the hook, not centred.
void hang_below(SceneObject& piece, SceneObject& hook);
// The hanging piece's height in world units.
float load_height(const SceneObject& piece);
// Detaches every child of the hook, each keeping its world pose.
void release_hook_children(SceneObject& hook);
// The piece takes the target's exact pose and joins the built bridge.
void set_onto_target(SceneObject& piece, const Transform& target);

// Whether the collider belongs to the object of the handle.
bool collider_of(const Collider& collider, const Handle<SceneObject>& object);
// "Finally I grab Name (CollisionBox)".
std::string grab_log_line(const Collider& collider);
// "Meshbond:(0.3, 0.3, 0.6)": the mesh centre in world units.
std::string mesh_centre_log_line(const MeshBounds& bounds);

// The manager's free piece when the collider is on it, else null.
template <class M>
SceneObject* free_piece_touched(const M& manager, const Collider& collider) {
    return collider_of(collider, manager.SinglePiece) ? manager.SinglePiece.get() : nullptr;
}
// Whether the collider is on the manager's active target (none after the last piece).
template <class M>
bool active_target_touched(const M& manager, const Collider& collider) {
    const int i = manager.CurrentTarget;
    return i >= 0 && i < static_cast<int>(manager.Targets.size()) &&
           collider_of(collider, manager.Targets[static_cast<std::size_t>(i)]);
}

// A hook that hangs the free piece centred below itself and tells its crane the load's
// height (`Offset`) until the piece is set onto the active target.
template <class M, class Crane>
void grab_centred_or_set_down(SceneObject& hook, M& manager, Crane* crane, bool& grabbing, const Collider& collider) {
    if (SceneObject* piece = free_piece_touched(manager, collider)) {
        Log::info(grab_log_line(collider));
        Log::info(mesh_centre_log_line(hang_centred(*piece, hook)));
        grabbing = true;
        if (crane) crane->Offset = load_height(*piece);
        piece->set_layer(hanging_piece_layer);
    }
    if (grabbing && active_target_touched(manager, collider)) {
        SceneObject* piece = manager.SinglePiece.get();
        release_hook_children(hook);
        if (piece) set_onto_target(*piece, collider.transform());
        grabbing = false;
        manager.PiecePlaced();
        if (crane) crane->Offset = 0;
    }
}

}  // namespace crane
