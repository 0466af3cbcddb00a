/*
 * Keeps a square grid of normalised heights and a grid of layer weights, and builds a Bullet
 * heightfield that reads the height array in place. Because of that sharing, allocate_maps() takes
 * the collider out of the simulation before it replaces the arrays, while write_heights() changes
 * values where they lie and only reports the touched region. Window reads and writes go through
 * clip(), which warns about the parts outside the map. The maps are first filled in on_create();
 * apply() refills them only if they already exist and a setting that shapes them has changed.
 */
#include "engine/physics/heightfield_terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace crane {

CRANE_CLASS(HeightfieldTerrain)

namespace {

float normalised(float v) { return v >= 0 ? (v <= 1 ? v : 1.0f) : 0.0f; }  // NaN reads as 0

std::string window_text(int x0, int z0, int width, int length) {
    return "(" + std::to_string(x0) + ", " + std::to_string(z0) + ") of " + std::to_string(width) + " x " +
           std::to_string(length);
}

}  // namespace

void HeightfieldTerrain::describe(ClassBuilder<HeightfieldTerrain>& c) {
    describe_base(c);
    c.field("size", &HeightfieldTerrain::size_)
        .field("heightmap_resolution", &HeightfieldTerrain::heightmap_resolution_)
        .field("alphamap_resolution", &HeightfieldTerrain::alphamap_resolution_)
        .field("alpha_layers", &HeightfieldTerrain::alpha_layers_)
        .field("base_height", &HeightfieldTerrain::base_height_);
}

TerrainDef HeightfieldTerrain::def() const {
    TerrainDef d;
    static_cast<ColliderDef&>(d) = base_def();
    d.size = size_;
    d.heightmap_resolution = heightmap_resolution_;
    d.alphamap_resolution = alphamap_resolution_;
    d.alpha_layers = alpha_layers_;
    d.base_height = base_height_;
    return d;
}

void HeightfieldTerrain::apply(const TerrainDef& d) {
    apply_base(d);
    // Compared before the assignments below, which overwrite the old values.
    const bool reshaped = d.size != size_ || d.heightmap_resolution != heightmap_resolution_ ||
                          d.alphamap_resolution != alphamap_resolution_ || d.alpha_layers != alpha_layers_ ||
                          d.base_height != base_height_;
    size_ = d.size;
    heightmap_resolution_ = d.heightmap_resolution;
    alphamap_resolution_ = d.alphamap_resolution;
    alpha_layers_ = d.alpha_layers;
    base_height_ = d.base_height;
    // Empty heights mean the maps have not been created yet; on_create() will then allocate them
    // from the fields just stored.
    if (reshaped && !heights_.empty()) allocate_maps();
    shape_changed();
}

void HeightfieldTerrain::allocate_maps() {
    // Bullet reads the heights in place: the collider goes before they do.
    const bool simulated = in_simulation();
    auto* pw = simulated ? world().find_system<PhysicsWorld>() : nullptr;
    if (pw) pw->remove_collider(*this);
    // Widened before multiplying, so the sample count is computed in size_t rather than int.
    const auto hr = static_cast<std::size_t>(heightmap_resolution_);
    // May move the array, so a pointer taken earlier from height_data() must not be kept across
    // this call.
    heights_.assign(hr * hr, base_height_);
    const auto ar = static_cast<std::size_t>(alphamap_resolution_);
    const auto layers = static_cast<std::size_t>(alpha_layers_);
    weights_.assign(ar * ar * layers, 0.0f);
    // The weights of one sample lie side by side, so i * layers is layer 0 of sample i. With 3
    // layers the ones go to indices 0, 3, 6 and so on.
    for (std::size_t i = 0; i < ar * ar; ++i) weights_[i * layers] = 1.0f;
    // Added back only after both maps are filled, and only if it was in the simulation before.
    if (pw) pw->add_collider(*this);
}

std::string HeightfieldTerrain::repair_fields() {
    std::string e = repair_base_fields();
    const std::string own = check(def());
    // One text is returned, and a problem in the base fields takes precedence over the terrain's
    // own.
    if (!own.empty() && e.empty()) e = own;
    if (!own.empty()) {
        const TerrainDef fallback;
        auto d = def();
        // Puts one field's value into an otherwise default definition and checks that. A field is
        // reset only when it fails by itself, so one bad value does not cost the others their
        // settings.
        const auto only = [&](auto change) {
            TerrainDef probe = fallback;
            change(probe, d);
            return check(probe).empty();
        };
        if (!only([](TerrainDef& p, const TerrainDef& v) { p.size = v.size; })) size_ = fallback.size;
        if (!only([](TerrainDef& p, const TerrainDef& v) { p.heightmap_resolution = v.heightmap_resolution; }))
            heightmap_resolution_ = fallback.heightmap_resolution;
        if (!only([](TerrainDef& p, const TerrainDef& v) { p.alphamap_resolution = v.alphamap_resolution; }))
            alphamap_resolution_ = fallback.alphamap_resolution;
        if (!only([](TerrainDef& p, const TerrainDef& v) { p.alpha_layers = v.alpha_layers; }))
            alpha_layers_ = fallback.alpha_layers;
        if (!only([](TerrainDef& p, const TerrainDef& v) { p.base_height = v.base_height; }))
            base_height_ = fallback.base_height;
    }
    return e;
}

std::size_t HeightfieldTerrain::bytes_on_create() const {
    // A value the repair would replace counts as the default it puts in its place.
    const TerrainDef fallback;
    const auto valid = [&](auto change) {
        TerrainDef probe = fallback;
        change(probe);
        return check(probe).empty();
    };
    const auto hr = static_cast<std::size_t>(
        valid([&](TerrainDef& p) { p.heightmap_resolution = heightmap_resolution_; }) ? heightmap_resolution_
                                                                                      : fallback.heightmap_resolution);
    const auto ar = static_cast<std::size_t>(
        valid([&](TerrainDef& p) { p.alphamap_resolution = alphamap_resolution_; }) ? alphamap_resolution_
                                                                                    : fallback.alphamap_resolution);
    const auto layers = static_cast<std::size_t>(
        valid([&](TerrainDef& p) { p.alpha_layers = alpha_layers_; }) ? alpha_layers_ : fallback.alpha_layers);
    // With the default settings this is (513 * 513 + 512 * 512 * 1) * 4 = 2,101,252 bytes.
    return (hr * hr + ar * ar * layers) * sizeof(float);
}

void HeightfieldTerrain::on_create() {
    Collider::on_create();
    // Runs after the base call so that the maps are sized from the fields as that call leaves
    // them.
    allocate_maps();
}

std::unique_ptr<btCollisionShape> HeightfieldTerrain::make_shape(const Vec3&) const {
    const int res = heightmap_resolution_;
    // Bullet reads the heights where they live, so a write needs no copy.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(res, res, heights_.data(), btScalar(0), btScalar(1), 1,
                                                             false);
    // res samples span res - 1 intervals: 500 units over 513 samples give a step of 500 / 512,
    // about 0.977. The y scale turns a normalised 0.5 into 30 units when size_.y is 60.
    const float step_x = size_.x / static_cast<float>(res - 1);
    const float step_z = size_.z / static_cast<float>(res - 1);
    shape->setLocalScaling(btVector3(step_x, size_.y, step_z));
    return shape;
}

bool HeightfieldTerrain::clip(const char* what, int res, int x0, int z0, int width, int length, int& cx0, int& cz0,
                              int& cx1, int& cz1) const {
    // Returns without setting the output corners, so callers must not use them after an empty
    // window.
    if (width <= 0 || length <= 0) {
        Log::warning("Terrain \"" + object().path() + "\": empty " + what + " window " +
                     window_text(x0, z0, width, length));
        return false;
    }
    // In 64 bits: a window far off the map must not wrap around.
    const long long lx0 = x0, lz0 = z0, lx1 = lx0 + width, lz1 = lz0 + length;
    // The result is half open: cx1 and cz1 are one past the last sample. On a 513 map, x0 = -2
    // with width 5 gives columns 0..3, that is 0, 1 and 2.
    cx0 = static_cast<int>(std::clamp<long long>(lx0, 0, res));
    cz0 = static_cast<int>(std::clamp<long long>(lz0, 0, res));
    cx1 = static_cast<int>(std::clamp<long long>(lx1, 0, res));
    cz1 = static_cast<int>(std::clamp<long long>(lz1, 0, res));
    if (cx0 != lx0 || cz0 != lz0 || cx1 != lx1 || cz1 != lz1)
        Log::warning("Terrain \"" + object().path() + "\": " + what + " window " + window_text(x0, z0, width, length) +
                     " reaches past the " + std::to_string(res) + " x " + std::to_string(res) + " map; clipped");
    // A window wholly outside collapses to nothing: x0 = 600 with width 10 on a 513 map clamps
    // both ends to 513.
    return cx0 < cx1 && cz0 < cz1;
}

HeightWindow HeightfieldTerrain::read_heights(int x0, int z0, int width, int length) const {
    int cx0, cz0, cx1, cz1;
    // clip() is called for its warning; its corners are not used. A window wholly off the map
    // still gets filled from the edge, and only one without a positive size returns empty.
    if (!clip("height", heightmap_resolution_, x0, z0, width, length, cx0, cz0, cx1, cz1) && (width <= 0 || length <= 0))
        return {};
    HeightWindow w(width, length);
    // Each coordinate is clamped separately, in 64 bits so the sum cannot overflow. With x0 = -2
    // and width 4 the columns read are 0, 0, 0 and 1.
    for (int z = 0; z < length; ++z)
        for (int x = 0; x < width; ++x)
            w.at(z, x) = height_sample(static_cast<int>(std::clamp<long long>(static_cast<long long>(x0) + x, 0,
                                                                               heightmap_resolution_ - 1)),
                                       static_cast<int>(std::clamp<long long>(static_cast<long long>(z0) + z, 0,
                                                                               heightmap_resolution_ - 1)));
    return w;
}

void HeightfieldTerrain::write_heights(int x0, int z0, const HeightWindow& w) {
    // The value count must match the stated size, as the loop below indexes the window by its
    // width and length.
    if (w.width <= 0 || w.length <= 0 || w.values.size() != static_cast<std::size_t>(w.width) * w.length) {
        Log::error("Terrain \"" + object().path() + "\": a height window of " + std::to_string(w.width) + " x " +
                   std::to_string(w.length) + " holds " + std::to_string(w.values.size()) + " values; not written");
        return;
    }
    int cx0, cz0, cx1, cz1;
    if (!clip("height", heightmap_resolution_, x0, z0, w.width, w.length, cx0, cz0, cx1, cz1)) return;
    const auto res = static_cast<std::size_t>(heightmap_resolution_);
    // Loops over map coordinates and subtracts the window's origin to find the source. With x0 =
    // -2, map column 0 takes window column 2. Values are clamped to 0..1, the range given to
    // Bullet in make_shape().
    for (int z = cz0; z < cz1; ++z)
        for (int x = cx0; x < cx1; ++x)
            heights_[static_cast<std::size_t>(z) * res + static_cast<std::size_t>(x)] = normalised(w.at(z - z0, x - x0));
    // The region is passed with inclusive ends, hence the - 1. The shape already sees the new
    // heights, since it reads this same array.
    if (auto* pw = world().find_system<PhysicsWorld>()) pw->terrain_changed(*this, cx0, cz0, cx1 - 1, cz1 - 1);
}

WeightWindow HeightfieldTerrain::read_weights(int x0, int z0, int width, int length) const {
    int cx0, cz0, cx1, cz1;
    // Follows read_heights(): samples outside the map repeat the nearest edge, and only a window
    // without a positive size comes back empty.
    if (!clip("weight", alphamap_resolution_, x0, z0, width, length, cx0, cz0, cx1, cz1) && (width <= 0 || length <= 0))
        return {};
    WeightWindow w(width, length, alpha_layers_);
    const auto res = static_cast<std::size_t>(alphamap_resolution_);
    const auto layers = static_cast<std::size_t>(alpha_layers_);
    for (int z = 0; z < length; ++z)
        for (int x = 0; x < width; ++x) {
            const auto sx = static_cast<std::size_t>(std::clamp<long long>(static_cast<long long>(x0) + x, 0,
                                                                           alphamap_resolution_ - 1));
            const auto sz = static_cast<std::size_t>(std::clamp<long long>(static_cast<long long>(z0) + z, 0,
                                                                           alphamap_resolution_ - 1));
            for (std::size_t k = 0; k < layers; ++k)
                w.at(z, x, static_cast<int>(k)) = weights_[(sz * res + sx) * layers + k];
        }
    return w;
}

void HeightfieldTerrain::write_weights(int x0, int z0, const WeightWindow& w) {
    // The layer count must equal the map's, because the layer is the innermost index of the stored
    // array.
    if (w.width <= 0 || w.length <= 0 || w.layers != alpha_layers_ ||
        w.values.size() != static_cast<std::size_t>(w.width) * w.length * w.layers) {
        Log::error("Terrain \"" + object().path() + "\": a weight window of " + std::to_string(w.width) + " x " +
                   std::to_string(w.length) + " x " + std::to_string(w.layers) + " layers does not fit a map of " +
                   std::to_string(alpha_layers_) + " layers; not written");
        return;
    }
    int cx0, cz0, cx1, cz1;
    if (!clip("weight", alphamap_resolution_, x0, z0, w.width, w.length, cx0, cz0, cx1, cz1)) return;
    const auto res = static_cast<std::size_t>(alphamap_resolution_);
    const auto layers = static_cast<std::size_t>(alpha_layers_);
    // Weights are stored as given, without clamping or rescaling the layers of a sample. The
    // physics world is not told, since the collision shape does not use them.
    for (int z = cz0; z < cz1; ++z)
        for (int x = cx0; x < cx1; ++x)
            for (std::size_t k = 0; k < layers; ++k)
                weights_[(static_cast<std::size_t>(z) * res + static_cast<std::size_t>(x)) * layers + k] =
                    w.at(z - z0, x - x0, static_cast<int>(k));
}

float HeightfieldTerrain::height_sample(int x, int z) const {
    // Before the maps exist the terrain counts as flat at its base height.
    if (heights_.empty()) return base_height_;
    const int last = heightmap_resolution_ - 1;
    x = std::clamp(x, 0, last);
    z = std::clamp(z, 0, last);
    return heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(heightmap_resolution_) +
                    static_cast<std::size_t>(x)];
}

float HeightfieldTerrain::surface_height(const Vec3& world_position) const {
    const Vec3 origin = transform().position();
    const int last = heightmap_resolution_ - 1;
    // Converts the offset from the object's position to sample units: 250 units along a 500 unit
    // side of 513 samples gives 256. Positions beyond the edge use the edge.
    const float fx = std::clamp((world_position.x - origin.x) / size_.x * static_cast<float>(last), 0.0f,
                                static_cast<float>(last));
    const float fz = std::clamp((world_position.z - origin.z) / size_.z * static_cast<float>(last), 0.0f,
                                static_cast<float>(last));
    // Stops one cell short so that x + 1 is still a sample. At the far edge of a 513 map fx is
    // 512, x is 511 and tx is 1, which takes the last sample in full.
    const int x = std::min(static_cast<int>(fx), last - 1);
    const int z = std::min(static_cast<int>(fz), last - 1);
    const float tx = fx - static_cast<float>(x);
    const float tz = fz - static_cast<float>(z);
    // Blends along x on the two rows, then along z between them. Samples 0.2 and 0.4 with tx =
    // 0.25 give 0.25, or 15 units above the origin when size_.y is 60.
    const float h0 = height_sample(x, z) * (1 - tx) + height_sample(x + 1, z) * tx;
    const float h1 = height_sample(x, z + 1) * (1 - tx) + height_sample(x + 1, z + 1) * tx;
    return origin.y + (h0 * (1 - tz) + h1 * tz) * size_.y;
}

}  // namespace crane
