// The unit meshes: inside their box, wound outward, closed where they should be, and
// fitted to a renderer's size without squashing round ends; terrain grids.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"

namespace crane::render {
inline namespace CRANE_UNIT_ID {

// Six times the signed volume (divergence theorem): positive when every face winds outward.
double signed_volume(const MeshData& m) {
    double v = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c));
    }
    return v / 6.0;
}

TEST(MeshBuilder, ClosedShapesWindOutwardAndFillTheirBox) {
    struct Case {
        const char* name;
        MeshData mesh;
        double volume;
        Vec3 half_extent;
    } cases[] = {
        {"box", build_box(), 1.0, {0.5f, 0.5f, 0.5f}},
        {"cylinder", build_cylinder(48), pi / 4.0, {0.5f, 0.5f, 0.5f}},
        {"sphere", build_sphere(48, 32), pi / 6.0, {0.5f, 0.5f, 0.5f}},
        // Height 3, width 1: a cylinder of 2 between two half balls.
        {"capsule", build_capsule(3.0f, 48, 32), pi / 4.0 * 2.0 + pi / 6.0, {0.5f, 1.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.mesh.indices.empty());
        ASSERT_EQ(c.mesh.indices.size() % 3, 0u);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : c.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(hi[k], c.half_extent[k], 1e-4f);
            EXPECT_NEAR(lo[k], -c.half_extent[k], 1e-4f);
        }
        for (uint32_t i : c.mesh.indices) ASSERT_LT(i, c.mesh.vertices.size());
        // Round shapes are polygons, so a little under the true volume.
        EXPECT_NEAR(signed_volume(c.mesh), c.volume, c.volume * 0.02);
        // Every face turns towards its own vertices' normals.
        for (std::size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            const auto& a = c.mesh.vertices[c.mesh.indices[i]];
            const auto& b = c.mesh.vertices[c.mesh.indices[i + 1]];
            const auto& d = c.mesh.vertices[c.mesh.indices[i + 2]];
            const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST(MeshBuilder, PlaneFacesUpWithTextureAlongXAndZ) {
    const MeshData p = build_plane();
    ASSERT_EQ(p.triangle_count(), 2u);
    for (std::size_t i = 0; i < p.indices.size(); i += 3) {
        const Vec3 a = p.vertices[p.indices[i]].position, b = p.vertices[p.indices[i + 1]].position,
                   c = p.vertices[p.indices[i + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
    for (const auto& v : p.vertices) {
        EXPECT_EQ(v.position.y, 0.0f);
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.z + 0.5f);
    }
}

TEST(MeshBuilder, FitMatrixPlacesTheUnitMeshInTheRenderersBox) {
    struct Case {
        MeshShape shape;
        Vec3 size, offset;
        Vec3 unit_point, expected;
    } cases[] = {
        {MeshShape::box, {2, 3, 4}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 1.5f, 2}},
        {MeshShape::box, {2, 2, 2}, {0, 1, 0}, {0, -0.5f, 0}, {0, 0, 0}},  // origin at the bottom
        {MeshShape::plane, {10, 5, 10}, {0, 0, 0}, {0.5f, 0, 0.5f}, {5, 0, 5}},
        // The capsule mesh is built tall already: only its width scales.
        {MeshShape::capsule, {0.5f, 2, 0.5f}, {0, 0, 0}, {0, 2.0f, 0}, {0, 1.0f, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 got = Vec3(mesh_fit_matrix(c.shape, c.size, c.offset) * Vec4(c.unit_point, 1));
        EXPECT_NEAR(glm::distance(got, c.expected), 0.0f, 1e-5f) << static_cast<int>(c.shape);
    }
    EXPECT_FLOAT_EQ(capsule_ratio_step({0.5f, 2, 0.5f}), 4.0f);
    EXPECT_FLOAT_EQ(capsule_ratio_step({1, 0.5f, 1}), 1.0f);  // never shorter than it is wide
    EXPECT_FLOAT_EQ(capsule_ratio_step({1, 1.52f, 1}), 1.5f);
}

TEST(MeshBuilder, TerrainGridSamplesEdgesHeightsAndWeights) {
    const int res = 9;
    std::vector<float> h(static_cast<std::size_t>(res * res), 0.0f);
    h[static_cast<std::size_t>(8 * res + 8)] = 1.0f;  // far corner raised to full height
    h[static_cast<std::size_t>(4 * res + 4)] = 0.5f;  // the middle at half
    const int wres = 2, layers = 2;
    // Weight map of 2 x 2: the z = 1 row is all layer 1.
    std::vector<float> w = {1, 0, 1, 0, 0, 1, 0, 1};
    const Vec3 size(80, 10, 40);

    const TerrainMesh full = build_terrain(h.data(), res, size, w.data(), wres, layers, 129);
    ASSERT_EQ(full.grid, res);
    ASSERT_EQ(full.vertices.size(), static_cast<std::size_t>(res * res));
    EXPECT_EQ(full.indices.size(), static_cast<std::size_t>((res - 1) * (res - 1) * 6));
    const TerrainVertex& corner = full.vertices.back();
    EXPECT_EQ(corner.position, Vec3(80, 10, 40));
    EXPECT_FLOAT_EQ(full.vertices[static_cast<std::size_t>(4 * res + 4)].position.y, 5.0f);
    EXPECT_EQ(full.vertices.front().weights, Vec4(1, 0, 0, 0));
    EXPECT_EQ(corner.weights, Vec4(0, 1, 0, 0));
    for (std::size_t i = 0; i < full.indices.size(); i += 3) {
        const Vec3 a = full.vertices[full.indices[i]].position, b = full.vertices[full.indices[i + 1]].position,
                   c = full.vertices[full.indices[i + 2]].position;
        ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f);  // seen from above
    }

    // Thinned to 3 x 3: the middle and both edges are still there.
    const TerrainMesh thin = build_terrain(h.data(), res, size, nullptr, 0, 0, 3);
    ASSERT_EQ(thin.grid, 3);
    EXPECT_EQ(thin.vertices.back().position, Vec3(80, 10, 40));
    EXPECT_FLOAT_EQ(thin.vertices[4].position.y, 5.0f);
    EXPECT_EQ(thin.vertices[4].weights, Vec4(1, 0, 0, 0));  // no weight map: all layer 0
}

}  // namespace
}  // namespace crane::render
