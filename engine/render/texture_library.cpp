/*
 * Turns names into GL textures with a tint, uploading on first use and caching the outcome.
 * texture() and sprite() both go through find(), which tries image files first and otherwise keeps
 * the name's colour over white_ or, for meshes, over a shared pattern from surface_texture().
 * Runtime sprites take their own path, since their pixels come from memory and can vanish.
 * Ownership follows the flags: an entry owns its texture only if has_image is set and generated is
 * not.
 */
#include "engine/render/texture_library.h"

#include <system_error>

#include "engine/core/asset_ref.h"
#include "engine/core/log.h"
#include "engine/render/image_file.h"
#include "engine/ui/name_colour.h"
#include "engine/ui/runtime_sprites.h"
#include "engine/render/procedural_textures.h"

namespace crane::render {

namespace {
// Edge of a square pattern in texels, also reported as the width and height of patterned entries.
constexpr int surface_size = 128;
}

TextureLibrary::TextureLibrary(std::filesystem::path assets_dir) : assets_dir_(std::move(assets_dir)) {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = upload(white, 1, 1, true, false);
    plain_.texture = white_;
}

TextureLibrary::~TextureLibrary() {
    // Entries without an image point at white_, and generated ones at a texture in surfaces_; both
    // are deleted once below, not per entry.
    for (auto* cache : {&textures_, &sprites_})
        for (auto& [name, info] : *cache)
            if (info.has_image && !info.generated) glDeleteTextures(1, &info.texture);
    for (auto& [k, t] : surfaces_) glDeleteTextures(1, &t);
    glDeleteTextures(1, &white_);
}

GLuint TextureLibrary::upload(const uint8_t* rgba, int width, int height, bool repeat, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps, and a texture without them would be
        // incomplete, so this has to be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

// Erasing entries ends the references texture() gave out for them. Sprites never use patterns and
// stay cached, and surfaces_ is kept, so switching back on needs no new upload.
void TextureLibrary::set_surface_patterns(bool on) {
    if (on == patterns_) return;
    patterns_ = on;
    // Only the entries a pattern decides; pictures from files stay.
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second.has_image && !it->second.generated ? std::next(it) : textures_.erase(it);
}

const TextureInfo& TextureLibrary::texture(const std::string& name) { return find(textures_, name, false); }
const TextureInfo& TextureLibrary::sprite(const std::string& name) { return find(sprites_, name, true); }

const TextureInfo& TextureLibrary::find(std::unordered_map<std::string, TextureInfo>& cache, const std::string& name,
                                        bool sprite) {
    if (name.empty()) return plain_;
    if (sprite && ui::RuntimeSprites::is_runtime_name(name)) return runtime_sprite(name);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    TextureInfo info;
    info.texture = white_;
    info.tint = sprite ? ui::sprite_colour_for(name) : ui::texture_colour_for(name);
    if (is_plain_asset_name(name)) {
        std::vector<std::filesystem::path> places;
        if (sprite) places.push_back(assets_dir_ / "sprites" / (name + ".png"));
        places.push_back(assets_dir_ / "textures" / (name + ".png"));
        for (const auto& file : places) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            const ImageResult read = read_image(file);
            if (!read) {
                Log::warning("Texture " + name + ": " + read.error + "; showing its colour instead");
                // Only a missing file leads on to the next place. A sprite whose file in sprites
                // cannot be read gets its colour, even if textures has one of the same name.
                break;
            }
            const RgbaImage* img = &read.image;
            info.texture = upload(img->pixels.data(), img->width, img->height, !sprite, !sprite);
            // White, so the picture's own colours come through the multiplication unchanged.
            info.tint = Vec4(1, 1, 1, 1);
            info.has_image = true;
            info.width = img->width;
            info.height = img->height;
            break;
        }
    }
    if (!info.has_image && !sprite) {
        if (const auto surface = surface_of(name)) {
            // Set even with patterns off, so water is still marked when it is drawn as a plain
            // colour.
            info.water = *surface == Surface::water;
            if (patterns_) {
                info.texture = surface_texture(static_cast<int>(*surface));
                info.has_image = true;
                info.generated = true;
                info.width = info.height = surface_size;
            }
        }
    }
    // Misses are cached as well, so the disk is not searched on each call. References into an
    // unordered_map survive later insertions and end only when their entry is erased.
    return cache.emplace(name, info).first->second;
}

// Looked up each time: a runtime picture may be dropped while its texture is cached.
const TextureInfo& TextureLibrary::runtime_sprite(const std::string& name) {
    auto picture = ui::RuntimeSprites::find(name);
    auto it = sprites_.find(name);
    // Four bytes per pixel: a 16 x 16 picture needs at least 1024. Widening before multiplying
    // keeps the product out of int range limits, and a short buffer never reaches upload(), which
    // would read past its end.
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->rgba.size() < static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4) {
        if (it != sprites_.end()) {
            if (it->second.has_image) glDeleteTextures(1, &it->second.texture);
            sprites_.erase(it);
        }
        return plain_;
    }
    if (it != sprites_.end()) return it->second;
    TextureInfo info;
    info.texture = upload(picture->rgba.data(), picture->width, picture->height, false, false);
    info.has_image = true;
    info.width = picture->width;
    info.height = picture->height;
    return sprites_.emplace(name, info).first->second;
}

GLuint TextureLibrary::surface_texture(int surface) {
    // One lookup both finds and reserves the slot; the placeholder 0 is replaced at once when the
    // surface is new, so each pattern is made a single time.
    auto [it, fresh] = surfaces_.try_emplace(surface, 0);
    if (fresh) {
        const auto texels = make_surface(static_cast<Surface>(surface), surface_size);
        it->second = upload(texels.data(), surface_size, surface_size, true, true);
    }
    return it->second;
}

}  // namespace crane::render
