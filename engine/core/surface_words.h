#pragma once
// Which surface pattern a texture name asks for, by the words in it, so a scene gets
// stone, steel or water by naming its textures so ("SeaStone", "BridgeSteelGrey"). The
// engine knows the words for materials; a game adds the names of its own things
// (CRANE_SURFACE_WORDS), which are tried after them.
#include <optional>
#include <span>
#include <string_view>

namespace crane {

enum class Surface { concrete, painted, sand, snow, grass, asphalt, corrugated, water, wood };

struct SurfaceWord {
    std::string_view word;  // lower case; found anywhere in the name, ignoring case
    Surface surface;
};

// The first word of the engine's list, then of the games' lists, that the name holds;
// none for names that say nothing of their surface (such as a plain colour).
std::optional<Surface> surface_of(std::string_view texture_name);

struct SurfaceWordsRegistrar {
    explicit SurfaceWordsRegistrar(std::span<const SurfaceWord> words);
};

}  // namespace crane

#define CRANE_SURFACE_WORDS_CONCAT2(a, b) a##b
#define CRANE_SURFACE_WORDS_CONCAT(a, b) CRANE_SURFACE_WORDS_CONCAT2(a, b)
// Adds a game's words (an array that lives for the whole run). Use at namespace scope.
#define CRANE_SURFACE_WORDS(WORDS) \
    static const ::crane::SurfaceWordsRegistrar CRANE_SURFACE_WORDS_CONCAT(crane_surface_words_, __LINE__){WORDS};
