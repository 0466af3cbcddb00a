// Which renderers draw together: one batch per mesh, texture and draw state however
// many objects and colours; moving things apart from resting ones; resting batches
// reused unchanged.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/batch_planner.h"
#include "tests/harness/fixture_world.h"

namespace crane::render {
inline namespace CRANE_UNIT_ID {

// "Wood" has a picture (slot 1); every other name is a colour on plain white.
TextureSlot lookup(const std::string& name) {
    if (name == "Wood") return {1, {1, 1, 1, 1}};
    if (name == "RedTexture") return {0, {1, 0, 0, 1}};
    return {0, {1, 1, 1, 1}};
}

MeshRenderer& add_box(test::FixtureWorld& fx, const std::string& name, Vec3 at, const std::string& texture = "",
                      MeshShape shape = MeshShape::box) {
    SceneObject& o = fx.make(name);
    o.transform().set_position(at);
    auto& r = o.add_component<MeshRenderer>();
    r.mesh = shape;
    r.main_texture.name = texture;
    return r;
}

std::size_t batch_count(const BatchPlanner& p, bool moving) {
    std::size_t n = 0;
    for (const auto& b : p.batches()) n += b.key.moving == moving;
    return n;
}

TEST(BatchPlanner, ManyObjectsFewBatches) {
    test::FixtureWorld fx;
    for (int i = 0; i < 1000; ++i) {
        MeshRenderer& r = add_box(fx, "Box" + std::to_string(i), Vec3(i % 40, 0, i / 40), i % 3 == 0 ? "Wood" : "");
        r.colour = Vec4(static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f, 1);  // colours never split a batch
    }
    add_box(fx, "Pole", {0, 0, -5}, "", MeshShape::cylinder);
    BatchPlanner p;
    p.plan(fx.world(), lookup, {0, 10, -20});
    // Plain boxes, wooden boxes, the cylinder.
    EXPECT_EQ(p.batches().size(), 3u);
    EXPECT_EQ(p.instance_count(), 1001u);
}

TEST(BatchPlanner, InstanceCarriesMatrixColourTintAndTexturePlacement) {
    test::FixtureWorld fx;
    MeshRenderer& r = add_box(fx, "Target", {1, 2, 3}, "RedTexture");
    r.mesh_size = {2, 1, 1};
    r.colour = {1, 1, 1, 0.999999f};
    r.texture_offset = {0.25f, 0.5f};
    r.texture_scale = {2, 3};
    BatchPlanner p;
    p.plan(fx.world(), lookup, {});
    ASSERT_EQ(p.batches().size(), 1u);
    const InstanceData& d = p.batches()[0].instances.at(0);
    EXPECT_EQ(Vec3(d.model[3]), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(glm::length(Vec3(d.model[0])), 2.0f);  // mesh_size folded in
    EXPECT_NEAR(d.colour.r, 1.0f, 1e-6f);
    EXPECT_EQ(d.colour.g, 0.0f);  // the name's tint
    EXPECT_EQ(d.uv_transform, Vec4(0.25f, 0.5f, 2, 3));

    // No texture of its own: the material's name stands in; its own texture wins.
    r.main_texture.name.clear();
    r.material.name = "Wood";
    p.plan(fx.world(), lookup, {});
    EXPECT_EQ(p.batches().at(0).key.texture, 1u);
    r.main_texture.name = "RedTexture";
    p.plan(fx.world(), lookup, {});
    EXPECT_EQ(p.batches().at(0).key.texture, 0u);
}

TEST(BatchPlanner, DrawStateSplitsBatches) {
    test::FixtureWorld fx;
    add_box(fx, "Plain", {0, 0, 0});
    MeshRenderer& glass = add_box(fx, "Glass", {0, 0, 5});
    glass.colour.a = 0.5f;
    MeshRenderer& far_glass = add_box(fx, "FarGlass", {0, 0, 50});
    far_glass.colour.a = 0.5f;
    MeshRenderer& flat = add_box(fx, "NoShadow", {2, 0, 0});
    flat.casts_shadows = false;
    SceneObject& mirror = fx.make("Mirror");
    mirror.transform().set_local_scale({-1, 1, 1});
    mirror.add_component<MeshRenderer>();
    SceneObject& hidden = fx.make("Hidden");
    hidden.add_component<MeshRenderer>();
    hidden.set_active(false);
    MeshRenderer& off = add_box(fx, "Off", {});
    off.set_enabled(false);
    add_box(fx, "Nothing", {}, "", MeshShape::none);

    BatchPlanner p;
    p.plan(fx.world(), lookup, {0, 0, -10});
    ASSERT_EQ(p.batches().size(), 4u);
    EXPECT_EQ(p.instance_count(), 5u);
    // Transparent last, far to near, and casting no shadow.
    const Batch& last = p.batches().back();
    ASSERT_TRUE(last.key.transparent);
    EXPECT_FALSE(last.key.casts_shadows);
    ASSERT_EQ(last.instances.size(), 2u);
    EXPECT_EQ(last.instances[0].model[3].z, 50.0f);
    EXPECT_EQ(last.instances[1].model[3].z, 5.0f);
    int mirrored = 0, shadowless = 0;
    for (const auto& b : p.batches()) {
        mirrored += b.key.mirrored;
        shadowless += !b.key.casts_shadows && !b.key.transparent;
    }
    EXPECT_EQ(mirrored, 1);
    EXPECT_EQ(shadowless, 1);
}

TEST(BatchPlanner, MovingThingsSplitOffAndSettleBack) {
    test::FixtureWorld fx;
    for (int i = 0; i < 10; ++i) add_box(fx, "Pile" + std::to_string(i), Vec3(i, 0, 0));
    MeshRenderer& hook = add_box(fx, "Hook", {0, 5, 0});
    BatchPlanner p;
    // New renderers count as moved; they rest after settle_frames plans.
    for (int i = 0; i <= BatchPlanner::settle_frames; ++i) p.plan(fx.world(), lookup, {});
    ASSERT_EQ(p.batches().size(), 1u);
    EXPECT_FALSE(p.batches()[0].key.moving);

    // Resting and untouched: the same instances, nothing to upload, no matrix work.
    p.plan(fx.world(), lookup, {});
    EXPECT_FALSE(p.batches()[0].changed);
    EXPECT_EQ(p.matrices_recomputed(), 0u);

    hook.transform().move({0, -1, 0}, Space::world);
    p.plan(fx.world(), lookup, {});
    ASSERT_EQ(p.batches().size(), 2u);
    EXPECT_EQ(batch_count(p, true), 1u);
    EXPECT_EQ(p.matrices_recomputed(), 1u);
    for (const auto& b : p.batches()) EXPECT_EQ(b.instances.size(), b.key.moving ? 1u : 10u);
    // The resting batch lost one instance, so it is sent once more, then left alone.
    p.plan(fx.world(), lookup, {});
    for (const auto& b : p.batches()) EXPECT_FALSE(b.changed) << (b.key.moving ? "moving" : "resting");

    // A child moves with its parent: its stamp follows the parent's.
    SceneObject& block = fx.make("Block", &hook.object());
    block.add_component<MeshRenderer>();
    for (int i = 0; i <= BatchPlanner::settle_frames; ++i) p.plan(fx.world(), lookup, {});
    EXPECT_EQ(batch_count(p, true), 0u);
    hook.transform().move({0, 1, 0}, Space::world);
    p.plan(fx.world(), lookup, {});
    for (const auto& b : p.batches()) EXPECT_EQ(b.instances.size(), b.key.moving ? 2u : 10u);
    EXPECT_EQ(p.matrices_recomputed(), 2u);
}

TEST(BatchPlanner, DestroyedAndChangedRenderersAreSeen) {
    test::FixtureWorld fx;
    MeshRenderer& a = add_box(fx, "A", {0, 0, 0});
    add_box(fx, "B", {1, 0, 0});
    BatchPlanner p;
    p.plan(fx.world(), lookup, {});
    EXPECT_EQ(p.instance_count(), 2u);
    a.mesh_size = {3, 3, 3};  // a field change without a transform change
    p.plan(fx.world(), lookup, {});
    EXPECT_EQ(p.matrices_recomputed(), 1u);
    EXPECT_FLOAT_EQ(glm::length(Vec3(p.batches()[0].instances[0].model[0])), 3.0f);
    fx.world().destroy_now(a.object());
    p.plan(fx.world(), lookup, {});
    EXPECT_EQ(p.instance_count(), 1u);
    EXPECT_TRUE(p.batches()[0].changed);
}

}  // namespace
}  // namespace crane::render
