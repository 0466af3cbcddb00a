/*
 * Picks a surface by searching a texture name for known words, first in the built-in list, then in
 * the lists games register during static initialisation. The first hit ends the search, so place
 * in the lists decides, not place in the name.
 */
#include "engine/core/surface_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace crane {

namespace {

// Earlier words win: "SeaStone" is stone.
constexpr std::array<SurfaceWord, 19> material_words{{
    {"corrugated", Surface::corrugated}, {"stone", Surface::concrete}, {"concrete", Surface::concrete},
    {"rock", Surface::concrete},         {"asphalt", Surface::asphalt}, {"road", Surface::asphalt},
    {"sand", Surface::sand},             {"snow", Surface::snow},       {"ice", Surface::snow},
    {"grass", Surface::grass},           {"ground", Surface::grass},    {"bank", Surface::grass},
    {"water", Surface::water},           {"sea", Surface::water},       {"river", Surface::water},
    {"plank", Surface::wood},            {"wood", Surface::wood},       {"steel", Surface::painted},
    {"metal", Surface::painted},
}};

// Filled before main by the registrars, read-only afterwards.
std::vector<std::span<const SurfaceWord>>& game_words() {
    // Made on first use, so a registrar in another source file can add its list whatever the order
    // of static initialisation. Only spans are stored; the arrays stay with the games.
    static std::vector<std::span<const SurfaceWord>> lists;
    return lists;
}

}  // namespace

std::optional<Surface> surface_of(std::string_view texture_name) {
    std::string n(texture_name);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "RiverIce" gives snow, because "ice" stands before "river" in the list.
    for (const auto& w : material_words)
        if (n.find(w.word) != std::string::npos) return w.surface;
    for (const auto& list : game_words())
        for (const auto& w : list)
            if (n.find(w.word) != std::string::npos) return w.surface;
    return std::nullopt;
}

SurfaceWordsRegistrar::SurfaceWordsRegistrar(std::span<const SurfaceWord> words) { game_words().push_back(words); }

}  // namespace crane
