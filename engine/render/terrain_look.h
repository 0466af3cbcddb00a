#pragma once
// How a terrain (engine/physics/heightfield_terrain.h) on the same object looks: one
// texture per texture-weight layer, blended by the terrain's weights (up to four).
//
// Scene class "TerrainLook": "layer_textures" (names, as for mesh renderers; a missing
// layer is grass, rock, sand and snow for layers 0..3), "tile_size" (world units one
// texture repeat covers, 10), "colour" (a tint, white).
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace crane {
template <class C>
class ClassBuilder;
}

namespace crane::render {

class TerrainLook : public Component {
public:
    std::vector<TextureRef> layer_textures;
    float tile_size = 10.0f;
    Vec4 colour{1, 1, 1, 1};

    // The texture name of layer 0..3.
    std::string layer_texture(int layer) const;

    static void describe(ClassBuilder<TerrainLook>& c);
};

}  // namespace crane::render
