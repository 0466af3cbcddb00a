/*
 * Gives each terrain layer a texture name, falling back to a built-in one, and registers the
 * editable fields under their scene names.
 */
#include "engine/render/terrain_look.h"

#include "engine/core/class_builder.h"

namespace crane::render {

std::string TerrainLook::layer_texture(int layer) const {
    static const char* const fallback[] = {"Grass", "Rock", "Sand", "Snow"};
    // An entry left empty counts as missing, so a list can set layer 2 and leave layer 0 as grass.
    if (layer >= 0 && layer < static_cast<int>(layer_textures.size()) && !layer_textures[static_cast<std::size_t>(layer)].empty())
        return layer_textures[static_cast<std::size_t>(layer)].name;
    // The mask keeps the index within the four names whatever the layer: 5 gives "Rock" and -1
    // gives "Snow".
    return fallback[layer & 3];
}

void TerrainLook::describe(ClassBuilder<TerrainLook>& c) {
    c.field("layer_textures", &TerrainLook::layer_textures)
        .field("tile_size", &TerrainLook::tile_size)
        .field("colour", &TerrainLook::colour);
}

}  // namespace crane::render

CRANE_CLASS_NAMED(crane::render::TerrainLook, "TerrainLook")
