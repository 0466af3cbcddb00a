/*
 * Takes a piece from copy to built bridge: the target is cloned as the free piece, then marked,
 * the hook takes the clone, and the clone finally gets the target's pose. Layers tell the hook
 * probe what each object is at each stage. Mesh bounds, scaled by mesh_to_world, decide how a
 * piece is centred and how tall a load counts.
 */
#include "bridge/mission_pieces.h"

#include "engine/core/mesh_renderer.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace crane {

MeshBounds mesh_bounds(const SceneObject& piece) {
    MeshBounds b;
    if (const auto* r = piece.get_component<MeshRenderer>()) {
        // A mesh from y -100 to 300 has centre 100 and size 400, which load_height turns into 3
        // world units. Without a renderer both stay zero, so centring moves nothing.
        b.centre = (r->bounds_min() + r->bounds_max()) * 0.5f;
        b.size = r->bounds_max() - r->bounds_min();
    }
    return b;
}

bool open_target_list(const std::vector<Handle<SceneObject>>& targets) {
    if (targets.empty() || !targets.front()) return false;
    if (SceneObject* parent = targets.front()->parent()) parent->set_active(true);
    for (std::size_t i = 1; i < targets.size(); ++i)
        if (targets[i]) targets[i]->set_active(false);
    // Done last, so a list that names its first target twice still ends with it active.
    targets.front()->set_active(true);
    return true;
}

void put_on_target_layer(SceneObject& target) { target.set_layer(target_place_layer); }

void make_trigger_and_red(SceneObject& target, const TextureRef& red_texture) {
    if (auto* c = target.get_component<Collider>()) c->set_trigger(true);
    if (auto* r = target.get_component<MeshRenderer>()) r->main_texture = red_texture;
}

void mark_active_target(SceneObject& target, const TextureRef& red_texture) {
    // On this layer the target is seen by the downward probe, which then stops the lift and lets
    // the hook sink into the gap.
    put_on_target_layer(target);
    make_trigger_and_red(target, red_texture);
}

Vec3 above_crane(const SceneObject& crane, float along_crane_up, float along_world_up) {
    const Transform& t = crane.transform();
    return t.position() + along_crane_up * t.up() + Vec3(0, along_world_up, 0);
}

SceneObject& make_free_piece(const SceneObject& target, const Vec3& position, SceneObject* parent) {
    // Copied first and placed after: World::instantiate with a pose leaves the copy's
    // components unstarted (its collider never joins the simulation).
    SceneObject& piece = target.world().instantiate(target, parent);
    piece.transform().set_position_and_rotation(position, target.transform().rotation());
    return piece;
}

void centre_on_mesh(SceneObject& piece) {
    piece.transform().move(-mesh_to_world * mesh_bounds(piece).centre, Space::self);
}

void lift(SceneObject& piece, float along_world_up, const Vec3& more_world) {
    piece.transform().move(Vec3(0, along_world_up, 0) + more_world, Space::world);
}

Vec3 scale_from_target_parent(SceneObject& piece, const SceneObject& target) {
    const Vec3 s = target.parent() ? target.parent()->transform().world_scale() : Vec3(1, 1, 1);
    // A parent scale of (2, 3, 4) gives the piece (2, 4, 3); the value returned is the unswapped
    // one.
    piece.transform().set_local_scale(Vec3(s.x, s.z, s.y));
    return s;
}

MeshBounds hang_centred(SceneObject& piece, SceneObject& hook) {
    const MeshBounds b = mesh_bounds(piece);
    piece.transform().set_position(hook.transform().position());
    // Half the height again, so the piece hangs below the hook rather than around it.
    const Vec3 c = b.centre;
    // With a centre y of 40 the origin drops 0.6 along the piece's own y axis and the mesh centre
    // ends 0.3 below the hook; x and z are only centred.
    piece.transform().move(mesh_to_world * Vec3(-c.x, -2.0f * c.y, -c.z), Space::self);
    // Attached after the placing, with the world pose kept, so the hook's own rotation and scale
    // do not disturb it.
    piece.set_parent(&hook, true);
    return b;
}

void hang_below(SceneObject& piece, SceneObject& hook) {
    piece.transform().set_position(hook.transform().position() + Vec3(0, -1, 0));
    piece.set_parent(&hook, true);
}

float load_height(const SceneObject& piece) { return mesh_to_world * mesh_bounds(piece).size.y; }

// Each detached child leaves the list and the next becomes child 0; counting an index upwards
// would skip every other one.
void release_hook_children(SceneObject& hook) {
    while (hook.child_count() > 0) hook.child(0)->set_parent(nullptr, true);
}

void set_onto_target(SceneObject& piece, const Transform& target) {
    piece.transform().set_position_and_rotation(target.position(), target.rotation());
    // From now on the upward probe counts this piece and lifts the hook out of it; on the hanging
    // layer it was not counted as built.
    piece.set_layer(built_piece_layer);
}

// Compares object identity, so the free piece, a copy of the target, is never mistaken for it; an
// unset handle matches nothing.
bool collider_of(const Collider& collider, const Handle<SceneObject>& object) {
    return object && &collider.object() == object.get();
}

std::string grab_log_line(const Collider& collider) { return "Finally I grab " + collider.to_text(); }

std::string mesh_centre_log_line(const MeshBounds& bounds) {
    return "Meshbond:" + format_vec3(mesh_to_world * bounds.centre);
}

}  // namespace crane
