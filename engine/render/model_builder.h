#pragma once
// Models the renderer builds from a few numbers instead of model files: lattice booms
// and masts, ropes, telescopic booms, corrugated containers, bridge decks on girders,
// piers, hook blocks, trucks, buckets and ships. Each fills the unit box -0.5..0.5 like the plain
// shapes, so a renderer's mesh_size stretches it; a model that runs along something
// (a lattice's chords, a rope, a boom's sections) runs along the longest side of the
// renderer's box. One mesh is built per (kind, count, thickness, long side) and shared.
#include <cstdint>

#include "engine/core/mesh_renderer.h"
#include "engine/render/mesh_builder.h"

namespace crane::render {

struct ModelShape {
    MeshShape kind = MeshShape::box;
    int count = 0;           // 0: the kind's own
    float thickness = 0.0f;  // share of the width; 0: the kind's own
    int long_axis = 1;       // 0 x, 1 y, 2 z

    // One number per distinct mesh, for batch keys.
    uint32_t packed() const;
    static ModelShape unpack(MeshShape kind, uint32_t packed);
};

bool is_model(MeshShape shape);
// The longest side of a box (y on ties, then z).
int long_axis_of(const Vec3& size);
ModelShape model_shape_of(const MeshRenderer& renderer);
MeshData build_model(const ModelShape& shape);

}  // namespace crane::render
