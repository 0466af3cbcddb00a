#pragma once
// Draws the 3D scene: a shadow map from the sun, then every batch of mesh renderers
// and every terrain, lit by the sun and the sky, fading into fog, over the sky's tint.
// The shadow map is drawn again only when the sun's view or a caster changed.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/batch_planner.h"
#include "engine/render/camera_view.h"
#include "engine/render/frame_stats.h"
#include "engine/render/gl_headers.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/shader_program.h"

namespace crane {
class World;
}

namespace crane::render {

class TextureLibrary;

class SceneRenderer {
public:
    static constexpr int shadow_map_size = 1024;

    explicit SceneRenderer(TextureLibrary& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Fails with the reason when the shaders do not build here.
    Result init();
    // Into the bound framebuffer, width x height pixels.
    void draw(const World& world, const CameraView& view, FrameStats& stats);

    const BatchPlanner& planner() const { return planner_; }
    // Filtered shadows and moving water (on), or plain ones for slow devices.
    void set_detailed(bool on) { detailed_ = on; }
    bool detailed() const { return detailed_; }

private:
    struct GpuMesh {
        GLuint vbo = 0, ibo = 0;
        GLsizei index_count = 0;
    };
    struct GpuBatch {
        GLuint vao = 0, instance_vbo = 0;
        std::size_t capacity = 0;
        long long used_at = 0;
    };
    struct GpuTerrain {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei index_count = 0;
        uint64_t checksum = 0;
        long long used_at = 0;
    };
    struct TerrainDraw;

    const GpuMesh& mesh_for(const BatchKey& key);
    GpuBatch& batch_for(const BatchKey& key, const Batch& batch, FrameStats& stats);
    Mat4 light_matrix(const CameraView& view, const LightingSettings& light) const;
    void draw_batches(bool shadow_pass, FrameStats& stats);
    void draw_sky(const CameraView& view, const LightingSettings& light);
    void draw_highlight_outline(FrameStats& stats);
    void collect_terrains(const World& world, std::vector<TerrainDraw>& out);
    void draw_terrains(const std::vector<TerrainDraw>& list, bool shadow_pass, const Mat4& view_projection,
                       const Mat4& light_vp, const LightingSettings& light, const CameraView& view, FrameStats& stats);

    TextureLibrary& textures_;
    ShaderProgram lit_, depth_, terrain_lit_, terrain_depth_, sky_;
    GLuint sky_vao_ = 0;
    bool detailed_ = true;
    Vec4 glow_{0.0f};
    GLuint shadow_fbo_ = 0, shadow_texture_ = 0;
    std::map<std::pair<int, uint32_t>, GpuMesh> meshes_;  // (shape, capsule ratio or model)
    std::map<BatchKey, GpuBatch> gpu_batches_;
    std::unordered_map<uint32_t, GpuTerrain> terrains_;  // by the terrain's track index
    std::vector<GLuint> slot_textures_{0};  // texture slot -> texture (0: plain white)
    std::vector<bool> slot_patterns_{false};  // the slot's texture is a surface pattern
    std::unordered_map<GLuint, uint32_t> slots_;
    BatchPlanner planner_;
    long long frame_ = 0;
    // What the shadow map holds, so a still scene does not draw it again.
    Mat4 shadow_light_vp_{0.0f};
    std::vector<BatchKey> shadow_casters_;
    bool terrain_rebuilt_ = false;
    std::size_t shadow_terrains_ = 0;
};

}  // namespace crane::render
