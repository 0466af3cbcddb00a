#pragma once
// What an object looks like: a mesh and its own material instance. The renderer draws
// it; headless runs keep the values, so the game's changes (a red target, a scrolling
// track texture) can be read back and tested.
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace crane {

template <class C>
class ClassBuilder;

// The last group are models the renderer builds from a few numbers (see
// engine/render/model_builder.h); they fill the same box as the plain shapes, so
// colliders fitted to a renderer do not care which one it shows.
enum class MeshShape {
    none, box, cylinder, plane, sphere, capsule,
    lattice, tube, telescopic, corrugated, deck, pier, hook_block, truck, bucket, ship
};

class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::box;
    // The mesh's size in its own units before the transform's scale (a box of 1 by default).
    Vec3 mesh_size{1, 1, 1};
    // Where the mesh's origin sits inside it, in mesh units (0,0,0: centred).
    Vec3 mesh_offset{0, 0, 0};
    // The material this renderer starts from; its own copy is the fields below.
    MaterialRef material;
    Vec4 colour{1, 1, 1, 1};
    TextureRef main_texture;
    Vec2 texture_offset{0, 0};
    Vec2 texture_scale{1, 1};
    bool casts_shadows = true;
    // Models only: bays of a lattice, sections of a telescopic boom, ribs of a
    // corrugated box, girders of a deck, columns of a pier, wheel pairs of a truck
    // (0: the model's own choice).
    int mesh_count = 0;
    // Models only: a member's thickness as a share of the model's width (0: its own).
    float mesh_thickness = 0.0f;

    // The box that the mesh fills, in its own units (for colliders fitted to it).
    Vec3 bounds_min() const { return mesh_offset - mesh_size * 0.5f; }
    Vec3 bounds_max() const { return mesh_offset + mesh_size * 0.5f; }

    static void describe(ClassBuilder<MeshRenderer>& c);
};

}  // namespace crane
