// The renderer's models: each kind, along each side, stays inside the unit box a
// renderer stretches, reaches its ends along its long side, winds every face outward
// and gives one mesh per set of numbers.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/model_builder.h"

namespace crane::render {
// Builds meshes from ModelShape values and checks them by geometry, then checks how a renderer's
// fields turn into such a shape. model_shape_of picks the long side from the mesh size, and packed
// squeezes the shape into one 32-bit key that unpack can read back with the kind supplied
// separately. Two shapes with the same key could not be told apart by it, so the second test
// counts distinct keys.
inline namespace CRANE_UNIT_ID {

TEST(ModelBuilder, EveryKindFitsItsBoxAndWindsOutward) {
    const MeshShape kinds[] = {MeshShape::lattice, MeshShape::tube, MeshShape::telescopic, MeshShape::corrugated,
                               MeshShape::deck, MeshShape::pier, MeshShape::hook_block, MeshShape::truck,
                               MeshShape::bucket, MeshShape::ship};
    for (MeshShape kind : kinds) {
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " along " << axis);
            // Fields not set here keep their defaults, so this covers the default proportions of
            // each kind.
            ModelShape s;
            s.kind = kind;
            s.long_axis = axis;
            const MeshData m = build_model(s);
            ASSERT_FALSE(m.indices.empty());
            Vec3 lo(1e9f), hi(-1e9f);
            for (const auto& v : m.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            }
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(hi[k], 0.5f + 1e-4f);
                EXPECT_GE(lo[k], -0.5f - 1e-4f);
            }
            // These three must touch both ends of the box along their long side. The other kinds
            // may stop short of it.
            const bool runs_along = kind == MeshShape::lattice || kind == MeshShape::tube || kind == MeshShape::telescopic;
            if (runs_along) {
                EXPECT_NEAR(hi[axis], 0.5f, 1e-4f);
                EXPECT_NEAR(lo[axis], -0.5f, 1e-4f);
            }
            // Stops the test on a bad index before the loop below reads vertices through it.
            for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
            // Flat faces turn towards their vertices' normals (round sides only roughly).
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                const auto& a = m.vertices[m.indices[i]];
                const auto& b = m.vertices[m.indices[i + 1]];
                const auto& c = m.vertices[m.indices[i + 2]];
                const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
                // A triangle with no area has no direction. Its product would be about zero and
                // fail the check below for no good reason.
                if (glm::length(face) < 1e-9f) continue;
                ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
            }
        }
    }
}

TEST(ModelBuilder, TheRenderersNumbersChooseTheMesh) {
    MeshRenderer r;
    r.mesh = MeshShape::lattice;
    r.mesh_size = {30, 1, 1.2f};
    r.mesh_count = 24;
    const ModelShape jib = model_shape_of(r);
    EXPECT_EQ(jib.long_axis, 0) << "a jib runs along its longest side";
    // The kind is passed in beside the key, so the round trip is checked for the count and the
    // long side.
    const ModelShape back = ModelShape::unpack(jib.kind, jib.packed());
    EXPECT_EQ(back.count, 24);
    EXPECT_EQ(back.long_axis, 0);

    std::set<uint32_t> seen;
    for (int count : {0, 6, 24})
        for (float t : {0.0f, 0.08f})
            for (Vec3 size : {Vec3(30, 1, 1), Vec3(1, 30, 1), Vec3(1, 1, 30)}) {
                r.mesh_count = count;
                r.mesh_thickness = t;
                r.mesh_size = size;
                seen.insert(model_shape_of(r).packed());
            }
    // 3 counts x 2 thicknesses x 3 long sides = 18. Two combinations sharing a key would collapse
    // in the set and lower the number.
    EXPECT_EQ(seen.size(), 18u) << "each set of numbers its own mesh";

    // More bays, more members.
    ModelShape few = jib, many = jib;
    // Both are copies of the jib and differ in nothing but the count, so extra triangles can come
    // from nowhere else.
    few.count = 4;
    many.count = 16;
    EXPECT_GT(build_model(many).triangle_count(), build_model(few).triangle_count());
    EXPECT_FALSE(is_model(MeshShape::box));
    EXPECT_TRUE(is_model(MeshShape::truck));
}

}  // namespace
}  // namespace crane::render
