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

enum class MeshShape { none, box, cylinder, plane, sphere, capsule };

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

    // The box that the mesh fills, in its own units (for colliders fitted to it).
    Vec3 bounds_min() const { return mesh_offset - mesh_size * 0.5f; }
    Vec3 bounds_max() const { return mesh_offset + mesh_size * 0.5f; }

    static void describe(ClassBuilder<MeshRenderer>& c);
};

}  // namespace crane
