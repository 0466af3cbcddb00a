#pragma once
// Textures and sprites by name. NAME is looked for as assets/textures/NAME.png (sprites:
// assets/sprites/NAME.png first); when there is no such file the name's colour stands in
// (see name_colour.h) as a tint on plain white, or on the pattern of the surface its name
// says (procedural_textures.h), so untextured things share a few textures and batch together.
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/render/gl_headers.h"

namespace crane::render {

struct TextureInfo {
    GLuint texture = 0;
    Vec4 tint{1, 1, 1, 1};  // multiplies the material colour
    bool has_image = false;
    bool generated = false;  // a shared surface pattern (procedural_textures.h), not its own
    bool water = false;      // drawn with moving waves
    int width = 1;
    int height = 1;
};

class TextureLibrary {
public:
    explicit TextureLibrary(std::filesystem::path assets_dir);
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // Repeating, mipmapped: for meshes. An empty name is plain white.
    const TextureInfo& texture(const std::string& name);
    // Clamped at the edges: for UI images.
    const TextureInfo& sprite(const std::string& name);
    GLuint white() const { return white_; }
    // Plain colours only, without surface patterns (the low graphics quality); names
    // already looked up are looked up again.
    void set_surface_patterns(bool on);

    // RGBA rows, top row first; the caller owns the texture.
    static GLuint upload(const uint8_t* rgba, int width, int height, bool repeat, bool mipmaps);

private:
    const TextureInfo& runtime_sprite(const std::string& name);
    const TextureInfo& find(std::unordered_map<std::string, TextureInfo>& cache, const std::string& name, bool sprite);

    GLuint surface_texture(int surface);

    std::filesystem::path assets_dir_;
    bool patterns_ = true;
    std::unordered_map<int, GLuint> surfaces_;
    GLuint white_ = 0;
    TextureInfo plain_;
    std::unordered_map<std::string, TextureInfo> textures_;
    std::unordered_map<std::string, TextureInfo> sprites_;
};

}  // namespace crane::render
