/*
 * Builds the unit meshes, the matrices that size them and the terrain grid. The unit shapes built
 * here send their triangles through emit_triangle, which settles the winding, so their builders
 * need not order corners themselves. Spheres and capsules share one ring builder, and build_shape
 * picks a builder by kind or passes the kind on to build_model. A capsule carries its proportions
 * in the mesh, so capsule_ratio_step, build_shape and mesh_fit_matrix must agree that its height
 * is measured in widths.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/model_builder.h"

namespace crane::render {

namespace {

// Adds a triangle wound counter-clockwise about `outward`.
void emit_triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    // Only the sign of the dot product matters, so neither vector needs unit length. The three
    // vertices must already be in the mesh.
    const Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position,
                              m.vertices[c].position - m.vertices[a].position);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A face of half-size 0.5 along u and v around centre; uv runs along u and v.
void add_quad(MeshData& m, const Vec3& centre, const Vec3& normal, const Vec3& u, const Vec3& v) {
    // Taken before the pushes, so the indices stay right when the mesh already holds other faces.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({centre - u * 0.5f - v * 0.5f, normal, {0, 0}});
    m.vertices.push_back({centre + u * 0.5f - v * 0.5f, normal, {1, 0}});
    m.vertices.push_back({centre + u * 0.5f + v * 0.5f, normal, {1, 1}});
    m.vertices.push_back({centre - u * 0.5f + v * 0.5f, normal, {0, 1}});
    emit_triangle(m, base, base + 1, base + 2, normal);
    emit_triangle(m, base, base + 2, base + 3, normal);
}

// Seen from outside, u runs to the viewer's right and v up (x right, y up, z forward).
void add_face(MeshData& m, const Vec3& normal, const Vec3& up) { add_quad(m, normal * 0.5f, normal, glm::cross(normal, up), up); }

// Rings of a round body from the top pole to the bottom one; `stretch` moves the upper
// half up and the lower half down by that much (a capsule's straight part).
MeshData build_round(int segments, int rings, float stretch) {
    MeshData m;
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // Seven rings would have none at the equator, so they become eight; ring 4 is then doubled,
    // giving ten rows in all.
    if (stretch > 0 && rings % 2) ++rings;  // an equator ring to split at
    struct Ring {
        float theta;
        float shift;
    };
    std::vector<Ring> ring_list;
    for (int r = 0; r <= rings; ++r) {
        const float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
        // Both copies keep the same theta and so the same horizontal normal; the band between them
        // is the straight wall.
        if (stretch > 0 && r == rings / 2) {
            ring_list.push_back({theta, stretch});
            ring_list.push_back({theta, -stretch});
        } else {
            ring_list.push_back({theta, stretch > 0 ? (r < rings / 2 ? stretch : -stretch) : 0.0f});
        }
    }
    // Full height of the body, used to run v from 0 at the bottom to 1 at the top: with stretch 1
    // the top lies at 1.5, and 1.5 / 3 + 0.5 = 1.
    const float total = 1.0f + 2.0f * stretch;
    for (std::size_t r = 0; r < ring_list.size(); ++r) {
        const auto [theta, shift] = ring_list[r];
        // The last column repeats the first one's place with u = 1, so the texture does not run
        // backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            const Vec3 p = n * 0.5f + Vec3(0, shift, 0);
            m.vertices.push_back({p, n, {static_cast<float>(s) / static_cast<float>(segments), p.y / total + 0.5f}});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < ring_list.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 20 segments a row holds 21 vertices, so r = 1, s = 0 gives 21, 22, 42 and 43.
            // In the top row a and b coincide, which leaves the first triangle without area.
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            const Vec3 mid = (m.vertices[a].position + m.vertices[d].position) * 0.5f;
            // Measures outwards from the nearest point of the capsule's core line, not from the
            // centre, so the direction is level along the straight wall. With stretch 0 the core
            // shrinks to the centre. The clamp needs stretch to be at least 0.
            const Vec3 out = mid - Vec3(0, std::clamp(mid.y, -stretch, stretch), 0);
            // Skip the slivers at the poles.
            if (glm::length(glm::cross(m.vertices[b].position - m.vertices[a].position,
                                       m.vertices[c].position - m.vertices[a].position)) > 1e-9f)
                emit_triangle(m, a, b, c, out);
            if (glm::length(glm::cross(m.vertices[d].position - m.vertices[b].position,
                                       m.vertices[c].position - m.vertices[b].position)) > 1e-9f)
                emit_triangle(m, b, d, c, out);
        }
    }
    return m;
}

}  // namespace

// Each face has its own four corners to keep its normal flat: 24 vertices and 36 indices.
MeshData build_box() {
    MeshData m;
    const Vec3 up(0, 1, 0), forward(0, 0, 1);
    add_face(m, {0, 0, -1}, up);
    add_face(m, {0, 0, 1}, up);
    add_face(m, {1, 0, 0}, up);
    add_face(m, {-1, 0, 0}, up);
    // The top and bottom need another up vector: crossing the normal with a parallel one would
    // give a zero u and collapse the face.
    add_face(m, {0, 1, 0}, forward);
    add_face(m, {0, -1, 0}, -forward);
    return m;
}

MeshData build_plane() {
    MeshData m;
    // A single face looking up. Here u x v points down, so emit_triangle swaps both triangles.
    add_quad(m, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    return m;
}

MeshData build_cylinder(int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    const auto seg = static_cast<uint32_t>(segments);
    // Side: its own vertices so the edges stay sharp.
    for (uint32_t s = 0; s <= seg; ++s) {
        const float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 n(std::cos(phi), 0, std::sin(phi));
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        // Bottom vertices get even indices and top ones odd, which the a, b, c, d below rely on.
        m.vertices.push_back({n * 0.5f + Vec3(0, -0.5f, 0), n, {u, 0}});
        m.vertices.push_back({n * 0.5f + Vec3(0, 0.5f, 0), n, {u, 1}});
    }
    for (uint32_t s = 0; s < seg; ++s) {
        const uint32_t a = s * 2, b = a + 1, c = a + 2, d = a + 3;
        const Vec3 out = (m.vertices[a].normal + m.vertices[c].normal) * 0.5f;
        emit_triangle(m, a, c, d, out);
        emit_triangle(m, a, d, b, out);
    }
    // The caps repeat the rim with vertical normals, since sharing the side's vertices would shade
    // the edge as if it were round.
    for (float y : {0.5f, -0.5f}) {
        const Vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
        const auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (uint32_t s = 0; s <= seg; ++s) {
            const float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(phi), sn = std::sin(phi);
            m.vertices.push_back({{c * 0.5f, y, sn * 0.5f}, n, {0.5f + c * 0.5f, 0.5f + sn * 0.5f}});
        }
        // The rim holds seg + 1 vertices, so centre + 2 + s stays within this cap even for the
        // last segment.
        for (uint32_t s = 0; s < seg; ++s) emit_triangle(m, centre, centre + 1 + s, centre + 2 + s, n);
    }
    return m;
}

MeshData build_sphere(int segments, int rings) { return build_round(segments, rings, 0.0f); }

MeshData build_capsule(float height, int segments, int rings) {
    // Half the length of the straight part: height 3 gives 1, and any height up to 1 gives 0, a
    // plain sphere.
    return build_round(segments, rings, std::max(height, 1.0f) * 0.5f - 0.5f);
}

float capsule_ratio_step(const Vec3& mesh_size) {
    const float ratio = mesh_size.x > 0 ? mesh_size.y / mesh_size.x : 1.0f;
    // A size 2 wide and 5.06 high has ratio 2.53, which becomes 51 / 20 = 2.55. Rounding lets
    // near-equal capsules share a ratio, at the cost of a slightly different height.
    return std::max(1.0f, std::round(ratio * 20.0f) / 20.0f);
}

MeshData build_shape(MeshShape shape, float capsule_ratio) {
    switch (shape) {
    case MeshShape::box: return build_box();
    case MeshShape::plane: return build_plane();
    case MeshShape::cylinder: return build_cylinder();
    case MeshShape::sphere: return build_sphere();
    case MeshShape::capsule: return build_capsule(capsule_ratio);
    case MeshShape::none: break;
    // Each kind must be named in this switch or in build_model's, because build_model hands the
    // kinds it does not know back here.
    default: {
        // A model with its own defaults; the renderer passes a model's numbers itself.
        ModelShape m;
        m.kind = shape;
        return build_model(m);
    }
    }
    return {};
}

Mat4 mesh_fit_matrix(MeshShape shape, const Vec3& size, const Vec3& offset) {
    Vec3 s = size;
    // A plane has no thickness to scale, and a size.y of 0 would leave the matrix without an
    // inverse.
    if (shape == MeshShape::plane) s.y = 1.0f;
    // The capsule mesh already has the height; scaling by the width keeps the ends round.
    if (shape == MeshShape::capsule) s.y = size.x;
    // The scale applies to the vertex first, so the offset is in the renderer's units and is not
    // multiplied by the size.
    return glm::scale(glm::translate(Mat4(1.0f), offset), s);
}

Mat4 mesh_fit_matrix(const MeshRenderer& r) { return mesh_fit_matrix(r.mesh, r.mesh_size, r.mesh_offset); }

TerrainMesh build_terrain(const float* heights, int res, const Vec3& size, const float* weights, int weight_res,
                          int layers, int max_grid) {
    TerrainMesh t;
    if (!heights || res < 2) return t;
    // The grid is never finer than the map. The clamp needs res to be at least 2, which the return
    // above ensures.
    const int n = std::clamp(max_grid, 2, res);
    t.grid = n;
    // Spreads n picks evenly and rounds to whole samples: res 513 with n 129 takes every fourth,
    // while res 200 mixes steps of 1 and 2. Because n is at most res no sample repeats, and the
    // last pick is exactly res - 1.
    auto sample_of = [&](int i) { return static_cast<int>(std::lround(static_cast<double>(i) * (res - 1) / (n - 1))); };
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, res - 1);
        z = std::clamp(z, 0, res - 1);
        return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(res) + static_cast<std::size_t>(x)] * size.y;
    };
    const float cell_x = size.x / static_cast<float>(res - 1);
    const float cell_z = size.z / static_cast<float>(res - 1);
    t.vertices.reserve(static_cast<std::size_t>(n * n));
    for (int j = 0; j < n; ++j) {
        const int sz = sample_of(j);
        for (int i = 0; i < n; ++i) {
            const int sx = sample_of(i);
            TerrainVertex v;
            v.position = {static_cast<float>(sx) * cell_x, h(sx, sz), static_cast<float>(sz) * cell_z};
            // Slopes come from neighbouring samples of the full map, not of the thinned grid, so a
            // coarse mesh is still shaded with the fine relief.
            const float dx = (h(sx + 1, sz) - h(sx - 1, sz)) / (2.0f * cell_x);
            const float dz = (h(sx, sz + 1) - h(sx, sz - 1)) / (2.0f * cell_z);
            // A surface climbing 1 for every 1 along x gets the normal (-0.71, 0.71, 0).
            v.normal = glm::normalize(Vec3(-dx, 1.0f, -dz));
            v.uv = {static_cast<float>(sx) / static_cast<float>(res - 1), static_cast<float>(sz) / static_cast<float>(res - 1)};
            v.weights = {1, 0, 0, 0};
            if (weights && weight_res > 0 && layers > 0) {
                // The weight map may have its own resolution, so the nearest texel is found
                // through uv: 0.5 on 256 texels gives 127.5, rounded to 128.
                const int wx = std::clamp(static_cast<int>(std::lround(v.uv.x * static_cast<float>(weight_res - 1))), 0, weight_res - 1);
                const int wz = std::clamp(static_cast<int>(std::lround(v.uv.y * static_cast<float>(weight_res - 1))), 0, weight_res - 1);
                // Weights are interleaved by texel, so the stride is the full layer count even
                // when only four are read.
                const float* w = weights + (static_cast<std::size_t>(wz) * static_cast<std::size_t>(weight_res) +
                                            static_cast<std::size_t>(wx)) * static_cast<std::size_t>(layers);
                v.weights = {0, 0, 0, 0};
                // Layers past the fourth are dropped; with fewer than four, the others stay 0.
                for (int l = 0; l < std::min(layers, 4); ++l) v.weights[l] = w[l];
            }
            t.vertices.push_back(v);
        }
    }
    const auto un = static_cast<uint32_t>(n);
    t.indices.reserve(static_cast<std::size_t>((n - 1) * (n - 1) * 6));
    for (uint32_t j = 0; j + 1 < un; ++j) {
        for (uint32_t i = 0; i + 1 < un; ++i) {
            // Here c is the corner diagonal to a, unlike in the builders above. In a grid of 3 the
            // first cell has a = 0, b = 1, d = 3 and c = 4, giving triangles 0, 4, 1 and 0, 3, 4.
            // These skip emit_triangle, so their order matters.
            const uint32_t a = j * un + i, b = a + 1, d = a + un, c = d + 1;
            // Counter-clockwise seen from above.
            t.indices.insert(t.indices.end(), {a, c, b, a, d, c});
        }
    }
    return t;
}

}  // namespace crane::render
