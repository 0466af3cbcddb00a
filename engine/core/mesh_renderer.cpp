/*
 * Gives the mesh shapes and the fields of MeshRenderer the names by which data refers to them.
 */
#include "engine/core/mesh_renderer.h"

#include "engine/core/class_builder.h"

// The names stand in the order of the MeshShape enumerators, so a new shape goes in the same place
// in both lists.
CRANE_ENUM_NAMES(crane::MeshShape, "none", "box", "cylinder", "plane", "sphere", "capsule", "lattice", "tube",
                  "telescopic", "corrugated", "deck", "pier", "hook_block", "truck", "bucket", "ship")

namespace crane {

// The scene loader looks component keys up by these strings and refuses one it cannot find, so
// renaming a string breaks scenes that use it.
void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.field("mesh", &MeshRenderer::mesh)
        .field("mesh_size", &MeshRenderer::mesh_size)
        .field("mesh_offset", &MeshRenderer::mesh_offset)
        .field("material", &MeshRenderer::material)
        .field("colour", &MeshRenderer::colour)
        .field("main_texture", &MeshRenderer::main_texture)
        .field("texture_offset", &MeshRenderer::texture_offset)
        .field("texture_scale", &MeshRenderer::texture_scale)
        .field("casts_shadows", &MeshRenderer::casts_shadows)
        .field("mesh_count", &MeshRenderer::mesh_count)
        .field("mesh_thickness", &MeshRenderer::mesh_thickness);
}

}  // namespace crane

CRANE_CLASS_NAMED(crane::MeshRenderer, "MeshRenderer")
