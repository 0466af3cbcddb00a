/*
 * Draws a world's sky, terrains and meshes with one sun, its shadow map and fog, into whichever
 * framebuffer is bound on entry. Each frame, draw has the planner group renderers into instanced
 * batches, uploads what changed, gathers the terrains, redraws the shadow map if its contents
 * would differ, and then paints sky, terrain, meshes and the highlight outline in that order. GPU
 * copies are cached by key and stamped with the frame number; batches and terrains not stamped in
 * the current frame are freed, while meshes stay until destruction. init must succeed before the
 * first draw.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/model_builder.h"
#include "engine/render/terrain_look.h"
#include "engine/render/texture_library.h"

namespace crane::render {

namespace {

// Instance layout: model matrix columns at 3..6, colour at 7, texture placement at 8.
const char* const lit_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_colour;
layout(location = 8) in vec4 a_uv_transform;
uniform mat4 u_view_projection;
uniform mat4 u_light_view_projection;
uniform float u_extrude;  // the outline's push out along the normals, world units
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_light;
out vec3 v_box;         // the mesh position in world-sized units of the object's own axes
out vec3 v_box_normal;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    mat3 m = mat3(model);
    v_box = a_position * vec3(length(m[0]), length(m[1]), length(m[2]));
    v_box_normal = a_normal;
    // Inverse-transpose of rotation times scale, without an inverse per vertex.
    vec3 inv_sq = vec3(1.0 / max(dot(m[0], m[0]), 1e-12), 1.0 / max(dot(m[1], m[1]), 1e-12),
                       1.0 / max(dot(m[2], m[2]), 1e-12));
    v_normal = m * (a_normal * inv_sq);
    world.xyz += normalize(v_normal) * u_extrude;
    v_world = world.xyz;
    v_uv = a_uv * a_uv_transform.zw + a_uv_transform.xy;
    v_colour = a_colour;
    v_light = u_light_view_projection * world;
    gl_Position = u_view_projection * world;
}
)";

// Shared by meshes and terrains: sun, sky and ground light, shadow, fog.
const char* const lighting_functions = R"(
uniform highp sampler2DShadow u_shadow_map;
uniform vec3 u_sun_direction;  // towards the sun
uniform vec3 u_sun_colour;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_fog_colour;
uniform vec2 u_fog_range;
uniform float u_shadow_strength;
uniform vec3 u_camera_position;
uniform vec2 u_shadow_bias;  // constant and slope parts, in shadow map depth
uniform float u_soft_shadows;  // 1: four filtered taps round the point, 0: one
float sunlit(vec4 light_clip, float slope) {
    vec3 p = light_clip.xyz / light_clip.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = u_shadow_bias.x + u_shadow_bias.y * slope;
    float z = p.z - bias;
    if (u_soft_shadows < 0.5) return texture(u_shadow_map, vec3(p.xy, z));
    // Each tap is itself a 2 x 2 compare, so this blurs over about four texels.
    vec2 t = vec2(1.2 / float(textureSize(u_shadow_map, 0).x));
    return 0.25 * (texture(u_shadow_map, vec3(p.xy + vec2(-t.x, -t.y * 0.4), z)) +
                   texture(u_shadow_map, vec3(p.xy + vec2(t.x, t.y * 0.4), z)) +
                   texture(u_shadow_map, vec3(p.xy + vec2(-t.x * 0.4, t.y), z)) +
                   texture(u_shadow_map, vec3(p.xy + vec2(t.x * 0.4, -t.y), z)));
}
vec3 shade(vec3 base, vec3 normal, vec3 world, vec4 light_clip) {
    vec3 n = normalize(normal);
    float ndl = dot(n, u_sun_direction);
    float lit = ndl > 0.0 ? sunlit(light_clip, 1.0 - ndl) : 0.0;
    float shadow = mix(1.0 - u_shadow_strength, 1.0, lit);
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
    vec3 c = base * (ambient * mix(1.0 - 0.5 * u_shadow_strength, 1.0, lit) + u_sun_colour * max(ndl, 0.0) * shadow);
    float fog = u_fog_range.y > u_fog_range.x
        ? clamp((distance(world, u_camera_position) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0)
        : 0.0;
    return mix(c, u_fog_colour, fog);
}
)";

// Appended to the lighting functions by fragment_source, so it carries no version line. box_uv
// picks the two axes across the mesh normal's largest one and works in scaled units, so the
// pattern keeps its size whatever the object's scale: a face 6 units long with a tile of 3 shows
// it twice. The outline branch returns before any texture or light is read.
const char* const lit_fragment_main = R"(
uniform sampler2D u_texture;
uniform float u_box_tile;  // > 0: the texture laid on the object's faces every that many units
uniform float u_water;     // 1: moving waves
uniform float u_time;      // seconds
uniform vec4 u_glow;       // rgb and strength added over the lit colour
uniform float u_outline;   // 1: the glow's colour alone (the outline and the see-through pass)
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_light;
in vec3 v_box;
in vec3 v_box_normal;
out vec4 out_colour;
vec2 box_uv() {
    vec3 a = abs(v_box_normal);
    vec2 p = a.y >= a.x && a.y >= a.z ? v_box.xz : a.x >= a.z ? v_box.zy : v_box.xy;
    return p / u_box_tile;
}
void main() {
    if (u_outline > 0.5) {
        out_colour = vec4(u_glow.rgb, u_glow.a);
        return;
    }
    vec2 uv = u_box_tile > 0.0 ? box_uv() : vec2(v_uv.x, 1.0 - v_uv.y);
    vec3 n = v_normal;
    if (u_water > 0.5) {
        // Two trains of waves crossing; the normal leans with their slopes.
        vec2 p = v_world.xz;
        float a = dot(p, vec2(0.55, 0.30)) + u_time * 1.4;
        float b = dot(p, vec2(-0.25, 0.70)) - u_time * 1.1;
        float c = dot(p, vec2(1.3, 1.1)) + u_time * 2.3;
        vec2 slope = vec2(0.55, 0.30) * cos(a) * 0.18 + vec2(-0.25, 0.70) * cos(b) * 0.16 + vec2(1.3, 1.1) * cos(c) * 0.05;
        n = vec3(-slope.x, 1.0, -slope.y);
        uv += vec2(u_time * 0.03, u_time * 0.017);
    }
    vec4 base = texture(u_texture, uv) * v_colour;
    vec3 c = shade(base.rgb, n, v_world, v_light);
    if (u_water > 0.5) {
        vec3 to_eye = normalize(u_camera_position - v_world);
        vec3 h = normalize(to_eye + u_sun_direction);
        float glint = pow(max(dot(normalize(n), h), 0.0), 80.0);
        float fresnel = pow(1.0 - max(dot(to_eye, normalize(n)), 0.0), 4.0);
        c = mix(c, u_fog_colour, fresnel * 0.5) + u_sun_colour * glint * 0.8;
    }
    c = mix(c, u_glow.rgb, u_glow.a);
    out_colour = vec4(c, base.a);
}
)";

// A triangle over the whole screen; the sky's colour by the direction each pixel looks.
const char* const sky_vertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The pixel's far and near points are unprojected and subtracted, which leaves the view direction
// free of the camera's position. Directions below the horizon clamp to the horizon colour. The
// smoothstep limits on s are cosines: the sun's disc fades out between about 1.4 and 2 degrees
// from its centre.
const char* const sky_fragment = R"(#version 300 es
precision highp float;
uniform mat4 u_inverse_view_projection;
uniform vec3 u_sky_colour;
uniform vec3 u_horizon_colour;
uniform vec3 u_sun_direction;  // towards the sun
uniform vec3 u_sun_colour;
uniform float u_gradient;      // 0: the sky colour alone
in vec2 v_ndc;
out vec4 out_colour;
void main() {
    vec4 far = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
    vec4 near = u_inverse_view_projection * vec4(v_ndc, -1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w - near.xyz / near.w);
    // Pale at the horizon, the scene's sky colour from about 25 degrees up, a little
    // deeper overhead; the sun a bright disc in a soft halo.
    float up = max(d.y, 0.0);
    vec3 c = mix(u_horizon_colour, u_sky_colour, smoothstep(0.0, 0.42, up));
    c = mix(c, u_sky_colour * vec3(0.78, 0.86, 1.0), smoothstep(0.55, 1.0, up));
    float s = max(dot(d, u_sun_direction), 0.0);
    c += u_sun_colour * (smoothstep(0.9994, 0.9997, s) * 1.5 + pow(s, 24.0) * 0.22);
    out_colour = vec4(mix(u_sky_colour, c, u_gradient), 1.0);
}
)";

// Reads the model matrix from the same locations as lit_vertex, so one vertex array per batch
// serves both the shadow pass and the view.
const char* const depth_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
uniform mat4 u_view_projection;
void main() {
    gl_Position = u_view_projection * (mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0));
}
)";

// The shadow framebuffer has no colour, so there is nothing to output; depth is written without
// the shader's help. OpenGL ES still needs a fragment shader to link a program.
const char* const depth_fragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A terrain is moved by its origin and never turned or scaled here, which is why the normal passes
// through unchanged. Location 3 holds layer weights, where the mesh shaders have the first column
// of the model matrix, so the vertex arrays of the two are not interchangeable.
const char* const terrain_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_weights;
uniform mat4 u_view_projection;
uniform mat4 u_light_view_projection;
uniform vec3 u_origin;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_weights;
out vec4 v_light;
void main() {
    vec4 world = vec4(a_position + u_origin, 1.0);
    v_world = world.xyz;
    v_normal = a_normal;
    v_weights = a_weights;
    v_light = u_light_view_projection * world;
    gl_Position = u_view_projection * world;
}
)";

// Texture coordinates come from the world position, so the layers run on across terrains that
// touch and share a tile size. Dividing by the sum means the weights need not add up to 1: weights
// 2 and 2 blend half and half. The floor on the sum avoids 0 / 0 where a point has no weight, and
// leaves that point black.
const char* const terrain_fragment_main = R"(
uniform sampler2D u_layer0;
uniform sampler2D u_layer1;
uniform sampler2D u_layer2;
uniform sampler2D u_layer3;
uniform vec4 u_layer_tint[4];
uniform float u_tile;
uniform vec4 u_colour;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_weights;
in vec4 v_light;
out vec4 out_colour;
void main() {
    vec2 uv = v_world.xz / u_tile;
    vec4 w = max(v_weights, vec4(0.0));
    float total = max(w.x + w.y + w.z + w.w, 1e-4);
    vec3 base = (texture(u_layer0, uv).rgb * u_layer_tint[0].rgb * w.x + texture(u_layer1, uv).rgb * u_layer_tint[1].rgb * w.y +
                 texture(u_layer2, uv).rgb * u_layer_tint[2].rgb * w.z + texture(u_layer3, uv).rgb * u_layer_tint[3].rgb * w.w) / total;
    out_colour = vec4(shade(base * u_colour.rgb, v_normal, v_world, v_light), 1.0);
}
)";

// The version line has to come first, and ES fragment shaders have no default float precision, so
// both precede the shared functions. Sharing them also gives the mesh and terrain programs the
// same uniform names, which set_lighting relies on.
std::string fragment_source(const char* main_part) {
    std::string s = "#version 300 es\nprecision highp float;\n";
    s.append(lighting_functions);
    s.append(main_part);
    return s;
}

// Reads the position alone from a terrain's vertex array; the origin uniform stands in for the
// per-instance matrix of depth_vertex.
const char* const terrain_depth_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform mat4 u_view_projection;
uniform vec3 u_origin;
void main() { gl_Position = u_view_projection * vec4(a_position + u_origin, 1.0); }
)";

// The sun's depth range: what the shadow map's 0..1 spans, in world units.
float shadow_depth_range(const LightingSettings& l) { return l.shadow_distance * 1.5f + 400.0f; }

// Fills the uniforms of lighting_functions for either program; both callers make the program
// current first. The bias is given in world units and divided by the depth range, because the
// sun's projection is orthographic and spreads depth evenly. With the default shadow distance of
// 120 the range is 580, so 0.03 units become about 0.00005 of map depth.
void set_lighting(ShaderProgram& p, const LightingSettings& l, const CameraView& view, bool detailed) {
    // A few centimetres, more on surfaces the sun grazes.
    p.set("u_shadow_bias", Vec2(0.03f, 0.08f) / shadow_depth_range(l));
    // The settings hold the way the light travels, while the shaders want the way back to the sun.
    p.set("u_sun_direction", -l.sun_direction());
    p.set("u_sun_colour", l.sun_colour * l.sun_intensity);
    p.set("u_sky_ambient", l.sky_ambient);
    p.set("u_ground_ambient", l.ground_ambient);
    p.set("u_fog_colour", l.fog_colour);
    p.set("u_fog_range", Vec2(l.fog_start, l.fog_end));
    p.set("u_shadow_strength", l.shadow_strength);
    p.set("u_soft_shadows", detailed ? 1.0f : 0.0f);
    p.set("u_camera_position", view.position);
    // Texture unit 1, where draw binds the shadow map. Unit 0 is for mesh textures and units 2 to
    // 5 for terrain layers.
    p.set("u_shadow_map", 1);
}

// The target's glow: red, breathing about once a second.
Vec4 glow_at(double seconds, float strength) {
    // The sine is moved into 0..1, so at strength 1 the glow's share swings between 0.15 and 0.50.
    const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(seconds * 2.0 * pi * 1.1));
    return Vec4(1.0f, 0.12f, 0.06f, strength * (0.15f + 0.35f * pulse));
}

// Hashes an even grid of height samples so that a terrain can be checked each frame without
// reading it whole. The first and last row and column are always among them: with 513 samples a
// side and a grid of 129, the step is 512 / 128 = 4. The resolution must be at least 2, both for
// the clamp's limits and to keep n - 1 above zero.
uint64_t height_checksum(const float* h, int res, int grid) {
    uint64_t sum = 1469598103934665603ull;
    const int n = std::clamp(grid, 2, res);
    for (int j = 0; j < n; ++j) {
        const int z = static_cast<int>(static_cast<long long>(j) * (res - 1) / (n - 1));
        for (int i = 0; i < n; ++i) {
            const int x = static_cast<int>(static_cast<long long>(i) * (res - 1) / (n - 1));
            uint32_t bits = 0;
            // Copies the float's bits rather than converting the value, so small height
            // differences are not rounded away.
            std::memcpy(&bits, &h[static_cast<std::size_t>(z) * static_cast<std::size_t>(res) + static_cast<std::size_t>(x)], 4);
            sum = (sum ^ bits) * 1099511628211ull;
        }
    }
    return sum;
}

}  // namespace

// One terrain's draw inputs, gathered once a frame and used by both the shadow pass and the view.
// The gpu pointer refers to an entry of terrains_, which a later collect_terrains may erase, so it
// must not be kept past the frame.
struct SceneRenderer::TerrainDraw {
    GpuTerrain* gpu = nullptr;
    Vec3 origin{0};
    GLuint layers[4] = {0, 0, 0, 0};
    Vec4 tints[4];
    float tile = 10.0f;
    Vec4 colour{1};
};

SceneRenderer::SceneRenderer(TextureLibrary& textures) : textures_(textures) {}

// Needs the OpenGL context still current. Buffers and vertex arrays made here are deleted; the
// image textures in slot_textures_ come from the texture library and are left alone.
SceneRenderer::~SceneRenderer() {
    for (auto& [k, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, b] : gpu_batches_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.instance_vbo);
    }
    for (auto& [k, t] : terrains_) {
        glDeleteVertexArrays(1, &t.vao);
        glDeleteBuffers(1, &t.vbo);
        glDeleteBuffers(1, &t.ibo);
    }
    // These names stay zero if init stopped before making them.
    if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_texture_) glDeleteTextures(1, &shadow_texture_);
}

// Stops at the first step that fails and hands its reason up. Objects made before that point are
// still freed by the destructor.
Result SceneRenderer::init() {
    if (Result r = lit_.build(lit_vertex, fragment_source(lit_fragment_main)); !r) return r;
    if (Result r = depth_.build(depth_vertex, depth_fragment); !r) return r;
    if (Result r = terrain_lit_.build(terrain_vertex, fragment_source(terrain_fragment_main)); !r) return r;
    if (Result r = terrain_depth_.build(terrain_depth_vertex, depth_fragment); !r) return r;
    if (Result r = sky_.build(sky_vertex, sky_fragment); !r) return r;
    // The sky's corners come from gl_VertexID, so this vertex array has no attributes.
    glGenVertexArrays(1, &sky_vao_);

    glGenTextures(1, &shadow_texture_);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, shadow_map_size, shadow_map_size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs compare mode on. Together with the linear filter, one lookup then
    // returns how much of a 2 x 2 patch is lit instead of a stored depth, which is what the soft
    // shadow taps in sunlit build on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
    const GLenum none = GL_NONE;
    // Depth is the sole attachment, so colour writing and reading are both turned off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is acted on, so a failure does not leave later drawing aimed at
    // the shadow map.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) return Result::failure("the shadow map framebuffer is incomplete");
    return Result::success();
}

// Returns the cached mesh for a shape, building and uploading it on first use. A capsule is told
// apart by its proportions and other shapes by their packed model value, so batches that differ
// just in texture or flags share one mesh. The capsule ratio is stored in twentieths: 40 means
// 2.0.
const SceneRenderer::GpuMesh& SceneRenderer::mesh_for(const BatchKey& key) {
    const std::pair<int, uint32_t> id(static_cast<int>(key.shape),
                                      key.shape == MeshShape::capsule ? static_cast<uint32_t>(key.capsule_ratio_x20) : key.model);
    auto it = meshes_.find(id);
    if (it != meshes_.end()) return it->second;
    const MeshData data = is_model(key.shape) ? build_model(ModelShape::unpack(key.shape, key.model))
                                              : build_shape(key.shape, static_cast<float>(key.capsule_ratio_x20) / 20.0f);
    GpuMesh m;
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // An index buffer binding is recorded in the vertex array bound at the time, so a new mesh
    // must not be built while some other batch's array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.index_count = static_cast<GLsizei>(data.indices.size());
    return meshes_.emplace(id, m).first->second;
}

// Finds or makes the GPU side of a planned batch and brings its instance buffer up to date. It has
// to run for each batch before draw_batches, which looks entries up with at() and would throw on a
// missing one.
SceneRenderer::GpuBatch& SceneRenderer::batch_for(const BatchKey& key, const Batch& batch, FrameStats& stats) {
    auto [it, fresh] = gpu_batches_.try_emplace(key);
    GpuBatch& g = it->second;
    // The stamp is what saves this entry from the clean-up later in draw.
    g.used_at = frame_;
    if (fresh) {
        const GpuMesh& m = mesh_for(key);
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glGenBuffers(1, &g.instance_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.instance_vbo);
        // Six vec4s of 16 bytes fill locations 3 to 8: the matrix at bytes 0 to 63, the colour at
        // 64 and the texture placement at 80. InstanceData has to keep that layout. The divisor of
        // 1 moves them on once per instance instead of once per vertex.
        for (GLuint i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(3 + i);
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(static_cast<std::size_t>(i) * 16));
            glVertexAttribDivisor(3 + i, 1);
        }
        glBindVertexArray(0);
    }
    // An unchanged batch that still fits keeps last frame's buffer, so still objects cost no
    // upload.
    if (fresh || batch.changed || g.capacity < batch.instances.size()) {
        glBindBuffer(GL_ARRAY_BUFFER, g.instance_vbo);
        const auto bytes = static_cast<GLsizeiptr>(batch.instances.size() * sizeof(InstanceData));
        if (g.capacity < batch.instances.size()) {
            // Capacity counts instances, not bytes, and leaves half as much room again: 10
            // instances reserve 15, so the batch can grow to 15 before the next reallocation.
            // Reallocating drops the old contents, which is fine because the whole list is written
            // just below.
            g.capacity = batch.instances.size() + batch.instances.size() / 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.capacity * sizeof(InstanceData)), nullptr,
                         key.moving ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch.instances.data());
        ++stats.batches_uploaded;
    }
    return g;
}

// Builds the sun's orthographic view of a box as wide as the shadow distance, centred half that
// distance ahead of the camera, so little of the map is spent behind the viewer. With the default
// of 120 the box reaches 60 units to each side of a point 60 units in front.
Mat4 SceneRenderer::light_matrix(const CameraView& view, const LightingSettings& light) const {
    const float radius = light.shadow_distance * 0.5f;
    const Vec3 dir = light.sun_direction();
    const Vec3 centre = view.position + view.forward * radius;
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical sun
    // switches to the z axis.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Casters far up the sun's path still count.
    const float reach = shadow_depth_range(light) - radius * 2.0f;
    // The eye stands back along the light. With a shadow distance of 120 the range is 580 and the
    // reach 460, which leaves 120 units of depth beyond the centre for what receives the shadow.
    Mat4 look = glm::lookAt(centre - dir * reach, centre, up);
    // Move in whole shadow texels so edges do not crawl as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(shadow_map_size);
    const Vec4 c = look * Vec4(centre, 1.0f);
    const Vec2 snapped = glm::floor(Vec2(c) / texel) * texel;
    look = glm::translate(Mat4(1.0f), Vec3(snapped - Vec2(c), 0)) * look;
    return glm::ortho(-radius, radius, -radius, radius, 0.0f, shadow_depth_range(light)) * look;
}

// Draws the planned batches with the program the caller has made current: depth_ for the shadow
// pass, lit_ for the view. The shadow pass skips textures, winding and blending, since it writes
// depth alone with culling off.
void SceneRenderer::draw_batches(bool shadow_pass, FrameStats& stats) {
    for (const Batch& b : planner_.batches()) {
        if (b.instances.empty()) continue;
        if (shadow_pass && !b.key.casts_shadows) continue;
        GpuBatch& g = gpu_batches_.at(b.key);
        // A lookup by now, because batch_for has already built the mesh; the vertex array of the
        // previous round is still bound here.
        const GpuMesh& m = mesh_for(b.key);
        if (!shadow_pass) {
            // The meshes wind clockwise on their front. Mirroring flips that, and without the
            // switch culling would remove the near side and show the inside.
            glFrontFace(b.key.mirrored ? GL_CCW : GL_CW);
            glActiveTexture(GL_TEXTURE0);
            // Slot 0 stands for no image; white then lets the instance colour through unchanged.
            glBindTexture(GL_TEXTURE_2D, b.key.texture ? slot_textures_[b.key.texture] : textures_.white());
            // Surface patterns are laid by the metre, the same on a bolt as on a bank.
            lit_.set("u_box_tile", slot_patterns_[b.key.texture] ? (b.key.water ? 9.0f : 3.0f) : 0.0f);
            lit_.set("u_water", b.key.water && detailed_ ? 1.0f : 0.0f);
            lit_.set("u_glow", b.key.highlight ? glow_ : Vec4(0.0f));
            // Transparent surfaces are still tested against depth but do not write it, so they do
            // not hide what is drawn after them.
            if (b.key.transparent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
        }
        glBindVertexArray(g.vao);
        glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
        // Counts triangles over all instances: 36 indices drawn 10 times make 120.
        stats.add_draw(static_cast<uint64_t>(m.index_count / 3) * b.instances.size());
        if (shadow_pass) ++stats.shadow_draw_calls;
        // Put back at once, or the next opaque batch would blend and leave no depth behind.
        if (!shadow_pass && b.key.transparent) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
    }
    glBindVertexArray(0);
}

// Lists the live terrains that have heights, rebuilding a GPU mesh when it is new or its checksum
// has changed, and frees the meshes of terrains that were not listed this frame.
void SceneRenderer::collect_terrains(const World& world, std::vector<TerrainDraw>& out) {
    for (HeightfieldTerrain* t : world.find_components<HeightfieldTerrain>()) {
        if (!t->is_live() || !t->height_data()) continue;
        const int res = t->heightmap_resolution();
        const uint64_t sum = height_checksum(t->height_data(), res, 129);
        GpuTerrain& g = terrains_[t->track_index()];
        g.used_at = frame_;
        if (!g.vao || g.checksum != sum) {
            const int wres = t->alphamap_resolution();
            const int layers = t->alpha_layers();
            WeightWindow w = t->read_weights(0, 0, wres, wres);
            const TerrainMesh mesh = build_terrain(t->height_data(), res, t->size(), w.values.empty() ? nullptr : w.values.data(),
                                                   wres, layers);
            if (!g.vao) {
                glGenVertexArrays(1, &g.vao);
                glGenBuffers(1, &g.vbo);
                glGenBuffers(1, &g.ibo);
                glBindVertexArray(g.vao);
                glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
                // This binding is stored in the vertex array, unlike the GL_ARRAY_BUFFER one,
                // which each attribute pointer below captures for itself.
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
                const auto stride = static_cast<GLsizei>(sizeof(TerrainVertex));
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TerrainVertex, position)));
                glEnableVertexAttribArray(1);
                glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TerrainVertex, normal)));
                glEnableVertexAttribArray(2);
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TerrainVertex, uv)));
                glEnableVertexAttribArray(3);
                glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TerrainVertex, weights)));
                glBindVertexArray(0);
            }
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(TerrainVertex)),
                         mesh.vertices.data(), GL_STATIC_DRAW);
            // Binding the vertex array brings back this terrain's own index buffer, so the upload
            // lands there. On a rebuild nothing else has bound it.
            glBindVertexArray(g.vao);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                         mesh.indices.data(), GL_STATIC_DRAW);
            glBindVertexArray(0);
            g.index_count = static_cast<GLsizei>(mesh.indices.size());
            g.checksum = sum;
            // Tells draw that the shadow map no longer matches the ground.
            terrain_rebuilt_ = true;
        }
        TerrainDraw d;
        d.gpu = &g;
        d.origin = t->transform().position();
        const TerrainLook* look = t->object().get_component<TerrainLook>();
        const TerrainLook fallback;
        // A terrain with no look, or one that is not live, is drawn with a default TerrainLook.
        const TerrainLook& l = look && look->is_live() ? *look : fallback;
        for (int i = 0; i < 4; ++i) {
            const TextureInfo& info = textures_.texture(l.layer_texture(i));
            d.layers[i] = info.texture;
            d.tints[i] = info.tint;
        }
        // The terrain shader divides by the tile size, so it must stay above zero.
        d.tile = std::max(l.tile_size, 0.01f);
        d.colour = l.colour;
        out.push_back(d);
    }
    for (auto it = terrains_.begin(); it != terrains_.end();) {
        // Entries stamped this frame are the ones the list points to, so erasing the others leaves
        // those pointers good.
        if (it->second.used_at == frame_) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = terrains_.erase(it);
    }
}

// Serves both passes: in the shadow pass view_projection is the sun's matrix and the lighting
// arguments go unused. It switches the current program, so the caller must select its own again
// before setting mesh uniforms.
void SceneRenderer::draw_terrains(const std::vector<TerrainDraw>& list, bool shadow_pass, const Mat4& view_projection,
                                  const Mat4& light_vp, const LightingSettings& light, const CameraView& view,
                                  FrameStats& stats) {
    if (list.empty()) return;
    ShaderProgram& p = shadow_pass ? terrain_depth_ : terrain_lit_;
    p.use();
    p.set("u_view_projection", view_projection);
    if (!shadow_pass) {
        p.set("u_light_view_projection", light_vp);
        set_lighting(p, light, view, detailed_);
        glFrontFace(GL_CW);
    }
    for (const TerrainDraw& d : list) {
        p.set("u_origin", d.origin);
        if (!shadow_pass) {
            static const char* const names[] = {"u_layer0", "u_layer1", "u_layer2", "u_layer3"};
            for (int i = 0; i < 4; ++i) {
                // Layers take units 2 to 5, clear of the mesh texture and the shadow map; the
                // sampler uniform must name the same unit, so layer 3 is bound to unit 5 and set
                // to 5.
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE2 + i));
                glBindTexture(GL_TEXTURE_2D, d.layers[i]);
                p.set(names[i], 2 + i);
            }
            // Sends the four tints in one call, reading 16 floats in a row from the array's first
            // component.
            glUniform4fv(p.uniform("u_layer_tint"), 4, &d.tints[0].x);
            p.set("u_tile", d.tile);
            p.set("u_colour", d.colour);
        }
        glBindVertexArray(d.gpu->vao);
        glDrawElements(GL_TRIANGLES, d.gpu->index_count, GL_UNSIGNED_INT, nullptr);
        stats.add_draw(static_cast<uint64_t>(d.gpu->index_count / 3));
        if (shadow_pass) ++stats.shadow_draw_calls;
    }
    glBindVertexArray(0);
    // Leaves unit 0 active, so a later bind does not replace a terrain layer.
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::draw(const World& world, const CameraView& view, FrameStats& stats) {
    // Moves on before anything is stamped; the clean-up of batches and terrains compares against
    // this number.
    ++frame_;
    const LightingSettings light = SceneLighting::of(world);
    glow_ = glow_at(world.time().unscaled_time, 1.0f);
    planner_.plan(
        world,
        [this, &light](const std::string& name) {
            const TextureInfo& info = textures_.texture(name);
            TextureSlot s;
            s.tint = info.tint;
            s.water = info.water;
            // The empty check matters: with no highlight set, a renderer without a texture name
            // would otherwise match and glow.
            s.highlight = !light.highlight_texture.empty() && name == light.highlight_texture;
            if (info.has_image) {
                // By texture, so names sharing a surface pattern batch together.
                auto [it, fresh] = slots_.try_emplace(info.texture, static_cast<uint32_t>(slot_textures_.size()));
                // A new slot takes the list's current length as its number, so with 3 entries it
                // becomes slot 3 and the push fills that index. Both lists are indexed by slot and
                // must grow together.
                if (fresh) {
                    slot_textures_.push_back(info.texture);
                    slot_patterns_.push_back(info.generated);
                }
                s.slot = it->second;
            }
            return s;
        },
        view.position);
    // Uploads come before any pass, as the shadow pass, the view and the outline all draw from
    // these buffers.
    for (const Batch& b : planner_.batches()) {
        batch_for(b.key, b, stats);
        stats.instances += static_cast<int>(b.instances.size());
    }
    stats.batches += static_cast<int>(planner_.batches().size());
    // Frees batches the planner no longer produces. Their meshes are kept, so a shape that comes
    // back needs no rebuilding.
    for (auto it = gpu_batches_.begin(); it != gpu_batches_.end();) {
        if (it->second.used_at == frame_) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.instance_vbo);
        it = gpu_batches_.erase(it);
    }
    std::vector<TerrainDraw> terrains;
    // collect_terrains can only raise this flag, so it is lowered first.
    terrain_rebuilt_ = false;
    collect_terrains(world, terrains);

    GLint target = 0;
    // Remembered before the shadow pass binds its own framebuffer. Renderer::draw may have bound a
    // multisample target, so the view cannot assume framebuffer 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const Mat4 light_vp = light_matrix(view, light);

    std::vector<BatchKey> casters;
    // The count catches a terrain that has gone away, which rebuilds nothing and so would not
    // raise the flag.
    bool casters_changed = terrain_rebuilt_ || terrains.size() != shadow_terrains_;
    for (const Batch& b : planner_.batches())
        if (b.key.casts_shadows && !b.instances.empty()) {
            casters.push_back(b.key);
            casters_changed |= b.changed;
        }
    // The shadow map is kept from the last frame unless a caster's instances, the list of casters,
    // the terrains or the sun's matrix differ. The key list catches batches that appear or vanish,
    // which a changed flag on the remaining ones would miss. With a still camera and still
    // casters, the shadow pass costs nothing.
    if (casters_changed || casters != shadow_casters_ || light_vp != shadow_light_vp_) {
        shadow_casters_ = std::move(casters);
        shadow_light_vp_ = light_vp;
        shadow_terrains_ = terrains.size();
        // Sun's depth.
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glViewport(0, 0, shadow_map_size, shadow_map_size);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // glClear obeys the depth mask, so writing must be on before the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // With culling off, thin one-sided shapes cast shadows from either side and mirrored
        // batches need no change of winding.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the sun, more on steep faces, so surfaces do
        // not shade themselves. This adds to the bias applied in sunlit.
        glPolygonOffset(1.1f, 2.0f);
        depth_.use();
        depth_.set("u_view_projection", light_vp);
        draw_batches(true, stats);
        draw_terrains(terrains, true, light_vp, light_vp, light, view, stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // Set again because the shadow block may have been skipped, and the clear below needs depth
    // writes on.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);

    // The view.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, view.width, view.height);
    glClearColor(light.sky_colour.r, light.sky_colour.g, light.sky_colour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_sky(view, light);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // set_lighting points both lit programs at unit 1, so one binding covers terrains and meshes.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glActiveTexture(GL_TEXTURE0);
    draw_terrains(terrains, false, view.view_projection, light_vp, light, view, stats);
    // Selected after the terrains, which leave their own program current; the uniforms below would
    // otherwise go to the wrong one.
    lit_.use();
    lit_.set("u_view_projection", view.view_projection);
    lit_.set("u_light_view_projection", light_vp);
    lit_.set("u_texture", 0);
    set_lighting(lit_, light, view, detailed_);
    // Wrapped as a double before it becomes a float, so the waves stay smooth in long sessions: at
    // 100000 seconds a float moves in steps of 1/128 second, while below 3600 the steps are 1/4096
    // or finer.
    lit_.set("u_time", static_cast<float>(std::fmod(world.time().unscaled_time, 3600.0)));
    lit_.set("u_extrude", 0.0f);
    lit_.set("u_outline", 0.0f);
    draw_batches(false, stats);
    // Comes last because it compares against the finished scene's depth and reuses the lit_
    // uniforms set above.
    draw_highlight_outline(stats);
    // Back to OpenGL's defaults for whatever draws next, such as the UI.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Painted first with depth testing and writing off, so it fills the view and everything drawn
// later covers it.
void SceneRenderer::draw_sky(const CameraView& view, const LightingSettings& light) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sky_.use();
    sky_.set("u_inverse_view_projection", glm::inverse(view.view_projection));
    sky_.set("u_sky_colour", light.sky_colour);
    // The horizon is the fog colour moved a quarter of the way to white: the default (0.66, 0.78,
    // 0.90) gives (0.745, 0.835, 0.925). Fogged ground thus fades towards nearly the same tone.
    sky_.set("u_horizon_colour", glm::mix(light.fog_colour, Vec3(1.0f), 0.25f));
    sky_.set("u_sun_direction", -light.sun_direction());
    sky_.set("u_sun_colour", light.sun_colour * light.sun_intensity);
    sky_.set("u_gradient", 1.0f);
    glBindVertexArray(sky_vao_);
    // Vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), one triangle that
    // covers the whole screen without a diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// Needs lit_ current with this frame's matrices, and the depth buffer as the opaque scene left it.
// Leaves early, with no state touched, when no batch is highlighted.
void SceneRenderer::draw_highlight_outline(FrameStats& stats) {
    bool any = false;
    for (const Batch& b : planner_.batches()) any |= b.key.highlight && !b.instances.empty();
    if (!any) return;
    // A shell pushed out along the normals, its back faces only, rings the target; then
    // the target again wherever something stands in front of it, so it shows through.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Keeps the shell out of the depth buffer, so the second pass compares with the scene and not
    // with the first pass.
    glDepthMask(GL_FALSE);
    lit_.set("u_outline", 1.0f);
    for (int pass = 0; pass < 2; ++pass) {
        lit_.set("u_extrude", pass == 0 ? 0.25f : 0.0f);
        glCullFace(pass == 0 ? GL_FRONT : GL_BACK);
        // GL_GREATER passes where something nearer is already stored. Where the target itself is
        // in plain view the depths are equal, so the see-through colour is not laid over it.
        glDepthFunc(pass == 0 ? GL_LEQUAL : GL_GREATER);
        // glow_.a swings between 0.15 and 0.50, so the rim pulses in step with the target's own
        // glow from 0.70 upwards, while the see-through pass holds a steady 0.45.
        const Vec4 c = pass == 0 ? Vec4(1.0f, 0.2f, 0.1f, 0.55f + glow_.a) : Vec4(1.0f, 0.1f, 0.05f, 0.45f);
        lit_.set("u_glow", c);
        for (const Batch& b : planner_.batches()) {
            if (!b.key.highlight || b.instances.empty()) continue;
            // The winding still follows the mirrored flag; otherwise the two passes would swap
            // front and back on mirrored objects.
            glFrontFace(b.key.mirrored ? GL_CCW : GL_CW);
            const GpuMesh& m = mesh_for(b.key);
            glBindVertexArray(gpu_batches_.at(b.key).vao);
            glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            stats.add_draw(static_cast<uint64_t>(m.index_count / 3) * b.instances.size());
        }
    }
    glBindVertexArray(0);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    // Renderer::draw may clear the depth buffer straight after the scene, and that clear would do
    // nothing with depth writes still off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Uniform values stay with the program, so the outline mode is switched off here for later
    // draws with lit_.
    lit_.set("u_outline", 0.0f);
    lit_.set("u_extrude", 0.0f);
}

}  // namespace crane::render
