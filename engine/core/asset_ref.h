#pragma once
// Named references to assets that the renderer resolves: textures, sprites, materials.
// Headless runs keep the names only.
#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace crane {

class SceneObject;

// A name from data files that may become a file name (textures, sounds, templates, a
// profile's scenes): letters, digits, space, '_', '-' and '.', not starting with '.', no
// "..", at most 200 characters. Anything else (a slash, a NUL) could reach outside its
// folder, so such names never touch the disk.
bool is_plain_asset_name(std::string_view name);

template <int Kind>
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};
using TextureRef = AssetRef<0>;
using SpriteRef = AssetRef<1>;
using MaterialRef = AssetRef<2>;

// A template (a hidden object tree) that behaviours copy from.
struct TemplateRef {
    Handle<SceneObject> object;
    std::string name;
    SceneObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
};

}  // namespace crane
