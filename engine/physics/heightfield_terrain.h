#pragma once
// A terrain: a height map of (2^n + 1)^2 samples of normalised height (0..1, where 1 is
// size.y world units) over size.x by size.z world units from the object's position,
// and a texture-weight map with a weight per layer per sample. Both are read and
// written by windows; a write reaches the collider before the next step. A window that
// reaches past an edge is clipped, with a warning: reads give the nearest edge value
// for samples outside, writes leave them out.
//
// Scene class "HeightfieldTerrain": "size" (500, 60, 500), "heightmap_resolution" (513),
// "alphamap_resolution" (512), "alpha_layers" (1), "base_height" (0) and the collider
// fields. A terrain is always static (a body above it is not followed), its object's
// rotation and scale are not applied, and its maps start flat at base_height with
// every weight on layer 0. Sizes and resolutions are read when the terrain is created
// (or given anew with apply()).
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/terrain_window.h"

namespace crane {

class HeightfieldTerrain : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::terrain; }

    const Vec3& size() const { return size_; }
    int heightmap_resolution() const { return heightmap_resolution_; }
    int alphamap_resolution() const { return alphamap_resolution_; }
    int alpha_layers() const { return alpha_layers_; }

    // Window of width x length samples whose first sample is [z0, x0].
    HeightWindow read_heights(int x0, int z0, int width, int length) const;
    void write_heights(int x0, int z0, const HeightWindow& window);
    WeightWindow read_weights(int x0, int z0, int width, int length) const;
    void write_weights(int x0, int z0, const WeightWindow& window);

    // One sample, clamped to the map.
    float height_sample(int x, int z) const;
    // The surface height in world units under a world position (bilinear over the
    // samples; the collider's triangles may differ by a little between samples).
    float surface_height(const Vec3& world_position) const;

    TerrainDef def() const;
    // A change of size, resolution, layers or base height starts the maps afresh.
    void apply(const TerrainDef& d);

    const float* height_data() const { return heights_.data(); }

    void on_create() override;
    std::size_t bytes_on_create() const override;

    static void describe(ClassBuilder<HeightfieldTerrain>& c);

protected:
    std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) const override;
    std::string repair_fields() override;

private:
    void allocate_maps();
    // Clips a window to a map of res x res; false when nothing is left.
    bool clip(const char* what, int res, int x0, int z0, int width, int length, int& cx0, int& cz0, int& cx1,
              int& cz1) const;

    Vec3 size_{500, 60, 500};
    int heightmap_resolution_ = 513;
    int alphamap_resolution_ = 512;
    int alpha_layers_ = 1;
    float base_height_ = 0.0f;
    std::vector<float> heights_;  // [z * res + x]
    std::vector<float> weights_;  // [(z * res + x) * layers + layer]
};

}  // namespace crane
