#pragma once
// Digs craters into the terrain on its object and paints them: a bowl up to a third of
// the crater size deep with a ragged rim, and a circle 1.5 times wider painted with one
// texture layer. Windows that would reach past the terrain's edge are clipped to it, so
// the part inside is dug and painted and nothing outside is read or written.
//
// A development build keeps the maps as they were at start and writes them back on
// quit and on Reset().
#include "engine/core/class_builder.h"
#include "engine/physics/heightfield_terrain.h"

namespace crane {

class TerrainDeformer : public Behaviour {
public:
    int terrainDeformationTextureNum = 1;  // the layer painted over a crater
    Handle<HeightfieldTerrain> terr;
    int hmWidth = 0;
    int hmHeight = 0;
    int alphaMapWidth = 0;
    int alphaMapHeight = 0;
    int numOfAlphaLayers = 0;
    HeightWindow heightMapBackup;  // development builds only
    WeightWindow alphaMapBackup;

    // pos: world position; dig true lowers the ground, false raises it.
    void DestroyTerrain(const Vec3& pos, float craterSizeInMeters, bool dig);
    void Reset();

    // Position over the terrain's size, each axis 0..1 inside it.
    static Vec3 GetNormalizedPositionRelativeToTerrain(const Vec3& pos, const HeightfieldTerrain& terrain);
    // In map samples: (x, 0, z).
    static Vec3 GetRelativeTerrainPositionFromPos(const Vec3& pos, const HeightfieldTerrain& terrain, int mapWidth,
                                                  int mapHeight);

    void on_start() override;
    void on_quit() override;

    static void describe(ClassBuilder<TerrainDeformer>& c) {
        c.field("terrainDeformationTextureNum", &TerrainDeformer::terrainDeformationTextureNum)
            .field("terr", &TerrainDeformer::terr)
            .operation("Reset", &TerrainDeformer::Reset);
        // Runtime state: not in scenes, not copied.
        c.state(&TerrainDeformer::hmWidth).state(&TerrainDeformer::hmHeight).state(&TerrainDeformer::alphaMapWidth)
            .state(&TerrainDeformer::alphaMapHeight).state(&TerrainDeformer::numOfAlphaLayers)
            .state(&TerrainDeformer::heightMapBackup).state(&TerrainDeformer::alphaMapBackup);
    }

private:
    void DeformTerrain(const Vec3& pos, float craterSizeInMeters, bool dig);
    void TextureDeformation(const Vec3& pos, float craterSizeInMeters);
    void refuse_dig(const Vec3& pos, float craterSizeInMeters) const;
};

}  // namespace crane
