/*
 * Changes a terrain's height samples and layer weights in a circle around a world point.
 * DestroyTerrain runs one pass for heights and then one for weights, and both take the same path:
 * world position to map samples, a window around it, the window cut to the map, then one block
 * read, edited and written back. The passes scale by map sizes that on_start reads once, so it has
 * to run before the first crater. Both maps are edited in place, and only the copies taken in
 * on_start can bring the old ground back.
 */
#include "yard/terrain_deformer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/app_identity.h"
#include "engine/core/random.h"

namespace crane {

CRANE_CLASS(TerrainDeformer)

namespace {

// A window of width x length at (x0, z0) cut to a map of res x res samples.
struct Clipped {
    int x0, z0, x1, z1;  // inside the map, x1 and z1 past the end
    bool empty() const { return x0 >= x1 || z0 >= z1; }
    int width() const { return x1 - x0; }
    int length() const { return z1 - z0; }
};

// Cuts both ends separately, so a window over the edge loses only its outer part: x0 = -3 and
// width 10 on a map of 513 give 0 to 7. A window wholly outside ends up with equal ends, which
// empty() reports.
Clipped clip(int x0, int z0, int width, int length, int res) {
    const auto cut = [res](long long v) { return static_cast<int>(std::clamp<long long>(v, 0, res)); };
    return {cut(x0), cut(z0), cut(static_cast<long long>(x0) + width), cut(static_cast<long long>(z0) + length)};
}

// Map samples as an integer, truncated toward zero; false for what no window can use
// (a NaN position, a crater sized 1e30, a terrain of no size), which is never converted.
bool to_samples(float v, int& out) {
    constexpr float limit = 16'777'216.0f;  // 2^24: floats stop counting whole samples here
    // Written as a negated <= because every comparison with NaN is false; a plain > would let NaN
    // through to the cast.
    if (!(std::abs(v) <= limit)) return false;
    out = static_cast<int>(v);
    return true;
}

// The window of a crater of c metres around p (in samples): W, L and the corner x0, z0.
struct CraterWindow {
    int w = 0, l = 0, hw = 0, hl = 0, x0 = 0, z0 = 0;
};

// Scales the size to samples and centres the window on p. With 0.5 samples per metre, c = 9 gives
// w = 4 and hw = 2, so p.x = 100.7 puts the corner at 98.
bool crater_window(const Vec3& p, float per_x, float per_z, float c, CraterWindow& out) {
    if (!to_samples(per_x * c, out.w) || !to_samples(per_z * c, out.l)) return false;
    out.hw = out.w / 2;
    out.hl = out.l / 2;
    return to_samples(p.x - static_cast<float>(out.hw), out.x0) && to_samples(p.z - static_cast<float>(out.hl), out.z0);
}

}  // namespace

void TerrainDeformer::on_start() {
    if (!terr) terr = object().get_component<HeightfieldTerrain>();
    if (!terr) {
        Log::error("TerrainDeformer on \"" + object().path() + "\": no terrain on its object");
        return;
    }
    hmWidth = terr->heightmap_resolution();
    hmHeight = terr->heightmap_resolution();
    alphaMapWidth = terr->alphamap_resolution();
    alphaMapHeight = terr->alphamap_resolution();
    numOfAlphaLayers = terr->alpha_layers();
    if (terrainDeformationTextureNum < 0 || terrainDeformationTextureNum >= numOfAlphaLayers)
        Log::warning("TerrainDeformer on \"" + object().path() + "\": texture layer " +
                     std::to_string(terrainDeformationTextureNum) + " is not one of the terrain's " +
                     std::to_string(numOfAlphaLayers) + "; craters are painted with no layer");
    // The copies are taken before any crater of this object. In other builds they stay empty, and
    // the width checks in Reset then make it write nothing.
    if (AppIdentity::development()) {
        heightMapBackup = terr->read_heights(0, 0, hmWidth, hmHeight);
        alphaMapBackup = terr->read_weights(0, 0, alphaMapWidth, alphaMapHeight);
    }
}

void TerrainDeformer::on_quit() {
    if (AppIdentity::development()) Reset();
}

void TerrainDeformer::Reset() {
    if (!terr) return;
    if (heightMapBackup.width > 0) terr->write_heights(0, 0, heightMapBackup);
    if (alphaMapBackup.width > 0) terr->write_weights(0, 0, alphaMapBackup);
}

Vec3 TerrainDeformer::GetNormalizedPositionRelativeToTerrain(const Vec3& pos, const HeightfieldTerrain& terrain) {
    const Vec3 d = pos - terrain.transform().position();
    const Vec3 size = terrain.size();
    return {d.x / size.x, d.y / size.y, d.z / size.z};
}

Vec3 TerrainDeformer::GetRelativeTerrainPositionFromPos(const Vec3& pos, const HeightfieldTerrain& terrain,
                                                         int mapWidth, int mapHeight) {
    const Vec3 n = GetNormalizedPositionRelativeToTerrain(pos, terrain);
    return {n.x * static_cast<float>(mapWidth), 0.0f, n.z * static_cast<float>(mapHeight)};
}

void TerrainDeformer::refuse_dig(const Vec3& pos, float c) const {
    Log::warning("TerrainDeformer on \"" + object().path() + "\": no crater of " + std::to_string(c) + " m at " + format_vec3(pos) +
                 ": it does not fit the terrain's maps");
}

void TerrainDeformer::DestroyTerrain(const Vec3& pos, float craterSizeInMeters, bool dig) {
    if (!terr) return;
    // The passes don't depend on each other: the circle is painted for raised ground too, and even
    // when the height pass did nothing.
    DeformTerrain(pos, craterSizeInMeters, dig);
    TextureDeformation(pos, craterSizeInMeters * 1.5f);
}

void TerrainDeformer::DeformTerrain(const Vec3& pos, float c, bool dig) {
    const Vec3 size = terr->size();
    const Vec3 p = GetRelativeTerrainPositionFromPos(pos, *terr, hmWidth, hmHeight);
    const float per_x = static_cast<float>(hmWidth) / size.x;  // samples per metre
    const float per_z = static_cast<float>(hmHeight) / size.z;
    CraterWindow win;
    if (!crater_window(p, per_x, per_z, c, win)) {
        refuse_dig(pos, c);
        return;
    }
    const auto [w, l, hw, hl, x0, z0] = win;
    const Clipped in = clip(x0, z0, w, l, terr->heightmap_resolution());
    // A size that comes to less than one sample, or a window off the map, ends here without a
    // warning; refuse_dig is only for values that can't be converted.
    if (w <= 0 || l <= 0 || in.empty()) return;
    HeightWindow heights = terr->read_heights(in.x0, in.z0, in.width(), in.length());
    // The greatest change as a fraction of the terrain's height: c = 6 on a terrain 100 high gives
    // 0.02, which is 2 m.
    const float s = (c / 3.0f) / size.y;
    const float r = c * 0.5f;
    // x and z count from the corner of the uncut window, so hw and hl still mark the centre when
    // the edge cuts part away. Subtracting in.x0 - x0 turns them into indices of the block that
    // was read.
    for (int z = in.z0 - z0; z < in.z1 - z0; ++z)
        for (int x = in.x0 - x0; x < in.x1 - x0; ++x) {
            // Back to metres, so the crater stays round where the two axes have different samples
            // per metre.
            const float dz = static_cast<float>(z - hl) / per_z;
            const float dx = static_cast<float>(x - hw) / per_x;
            const float d = std::sqrt(dx * dx + dz * dz);
            if (d >= r) continue;
            // 1 at the centre falling to 0 at the rim, plus 0.1 and a random part drawn per
            // sample. Halfway out the base is 0.6; the clamp keeps the centre from going deeper
            // than s.
            const float t = std::clamp((r - d) / r + 0.1f + 0.1f * Random::value(), 0.0f, 1.0f);
            float& h = heights.at(z - (in.z0 - z0), x - (in.x0 - x0));
            h = std::clamp(dig ? h - s * t : h + s * t, 0.0f, 1.0f);
        }
    terr->write_heights(in.x0, in.z0, heights);
}

void TerrainDeformer::TextureDeformation(const Vec3& pos, float c) {
    const Vec3 size = terr->size();
    const Vec3 p = GetRelativeTerrainPositionFromPos(pos, *terr, alphaMapWidth, alphaMapHeight);
    const float per_x = static_cast<float>(alphaMapWidth) / size.x;
    const float per_z = static_cast<float>(alphaMapHeight) / size.z;
    CraterWindow win;
    if (!crater_window(p, per_x, per_z, c, win)) {
        refuse_dig(pos, c);
        return;
    }
    const auto [w, l, hw, hl, x0, z0] = win;
    const Clipped in = clip(x0, z0, w, l, terr->alphamap_resolution());
    // The loop below indexes layers by the count taken at start, so nothing is painted if the
    // terrain's count has changed since.
    if (w <= 0 || l <= 0 || in.empty() || numOfAlphaLayers != terr->alpha_layers()) return;
    WeightWindow weights = terr->read_weights(in.x0, in.z0, in.width(), in.length());
    const float r = c * 0.5f;
    for (int z = in.z0 - z0; z < in.z1 - z0; ++z)
        for (int x = in.x0 - x0; x < in.x1 - x0; ++x) {
            const float dz = static_cast<float>(z - hl) / per_z;
            const float dx = static_cast<float>(x - hw) / per_x;
            if (std::sqrt(dx * dx + dz * dz) >= r) continue;
            // The chosen layer gets full weight and the others none, replacing the old mix. A
            // layer number outside the range matches no k and leaves all weights 0.
            for (int k = 0; k < numOfAlphaLayers; ++k)
                weights.at(z - (in.z0 - z0), x - (in.x0 - x0), k) = k == terrainDeformationTextureNum ? 1.0f : 0.0f;
        }
    terr->write_weights(in.x0, in.z0, weights);
}

}  // namespace crane
