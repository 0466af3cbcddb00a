#pragma once
// Which mesh renderers draw together. Every renderer becomes one instance (its matrix,
// colour and texture placement) in a batch of the same mesh, texture and draw state, so
// a batch is one instanced draw call however many objects it holds.
//
// Renderers whose transform has not changed for `settle_frames` plans go into resting
// batches, the rest into moving ones: a resting batch keeps the same instance data
// frame after frame and is not uploaded again, while a crane that moves re-sends only
// its own few instances. World matrices are recomputed only when a transform's change
// stamp moves. A renderer without a main texture is drawn with its material's name
// as the texture name (so a material called "RedTexture" still shows red).
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/mesh_renderer.h"

namespace crane {
class World;
}

namespace crane::render {

struct BatchKey {
    MeshShape shape = MeshShape::box;
    int capsule_ratio_x20 = 20;  // capsules: height / width in twentieths
    uint32_t model = 0;          // models: ModelShape::packed()
    uint32_t texture = 0;        // a texture slot, 0 for plain white
    bool transparent = false;    // drawn after the solid ones, blended, far to near
    bool casts_shadows = true;
    bool mirrored = false;       // negative scale: the other winding faces out
    bool moving = false;
    bool water = false;      // moving waves
    bool highlight = false;  // the glowing, outlined target
    auto operator<=>(const BatchKey&) const = default;
};

// One instance as the vertex shader reads it.
struct InstanceData {
    Mat4 model;
    Vec4 colour;
    Vec4 uv_transform;  // offset x, y, scale x, y
};
static_assert(sizeof(InstanceData) == 96);

struct Batch {
    BatchKey key;
    std::vector<InstanceData> instances;
    bool changed = true;   // its instances differ from the last plan's
    uint64_t triangles_per_instance = 0;
};

// What the planner needs to know of a texture name.
struct TextureSlot {
    uint32_t slot = 0;
    Vec4 tint{1, 1, 1, 1};
    bool water = false;
    bool highlight = false;
};
using TextureLookup = std::function<TextureSlot(const std::string& name)>;

class BatchPlanner {
public:
    static constexpr int settle_frames = 30;

    // The live mesh renderers of the world; camera_position orders transparent batches.
    void plan(const World& world, const TextureLookup& textures, const Vec3& camera_position);
    const std::vector<Batch>& batches() const { return batches_; }
    std::size_t instance_count() const;
    // Matrices recomputed by the last plan (transforms that moved or renderers that are new).
    std::size_t matrices_recomputed() const { return recomputed_; }

private:
    struct Cached {
        uint32_t generation = 0;
        uint64_t stamp = 0;
        long long changed_at = 0;
        long long seen_at = 0;
        MeshShape shape = MeshShape::none;
        Vec3 size{0};
        Vec3 offset{0};
        Mat4 model{1.0f};
        bool mirrored = false;
    };

    std::unordered_map<uint32_t, Cached> cache_;  // by the renderer's track index
    std::vector<Batch> batches_;
    long long plan_count_ = 0;
    std::size_t recomputed_ = 0;
};

}  // namespace crane::render
