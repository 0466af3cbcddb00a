#pragma once
// Unit meshes the renderer instances: each fills the box -0.5..0.5 of its own units (a
// plane lies in y = 0), so a renderer's mesh_size and mesh_offset become part of the
// instance matrix. Triangles wind counter-clockwise about their outward normal,
// ((b - a) x (c - a) points out of the surface).
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/mesh_renderer.h"

namespace crane::render {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::size_t triangle_count() const { return indices.size() / 3; }
};

MeshData build_box();
MeshData build_plane();
// Around y; segments round the side.
MeshData build_cylinder(int segments = 24);
MeshData build_sphere(int segments = 20, int rings = 12);
// Diameter 1 and height `height` (>= 1: the two half spheres and the straight part
// between them), so the ends stay round however tall it is.
MeshData build_capsule(float height, int segments = 16, int rings = 8);

// Capsules are built per height-to-width ratio in steps of 1/20, at least 1.
float capsule_ratio_step(const Vec3& mesh_size);
// The unit mesh of a renderer's shape (capsules by ratio); empty for MeshShape::none.
MeshData build_shape(MeshShape shape, float capsule_ratio = 1.0f);
// Maps the unit mesh onto the renderer's box: offset, then size (a capsule keeps its
// round ends, a plane keeps its unit thickness).
Mat4 mesh_fit_matrix(const MeshRenderer& renderer);
Mat4 mesh_fit_matrix(MeshShape shape, const Vec3& mesh_size, const Vec3& mesh_offset);

// A terrain surface: a grid of samples taken every `step` samples of a res x res height
// map (the last row and column always included), with up to four texture weights per
// vertex.
struct TerrainVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;       // 0..1 over the whole terrain
    Vec4 weights;  // layers 0..3
};

struct TerrainMesh {
    std::vector<TerrainVertex> vertices;
    std::vector<uint32_t> indices;
    int grid = 0;  // vertices per side
};

// heights: res * res normalised samples, [z * res + x]; weights: res_w * res_w * layers
// (may be empty: all on layer 0). size: world size (x, height range, z).
TerrainMesh build_terrain(const float* heights, int res, const Vec3& size, const float* weights, int weight_res,
                          int layers, int max_grid = 129);

}  // namespace crane::render
