/*
 * Turns a name into a colour by searching a fixed word table, then shading the hit by the text in
 * front of it. named_colour does both and returns an empty optional when no word matches; the
 * texture and sprite functions call it first and differ in their fallback, a hue hashed from the
 * name or plain white. Nothing is kept between calls.
 */
#include "engine/ui/name_colour.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

namespace crane::ui {

namespace {

struct ColourWord {
    std::string_view word;
    Vec3 rgb;
};

// Words must be lower case, since they are sought in a lowered name. The array size must match the
// rows: a spare row would hold an empty word, found at 0 in any name, and would beat every word
// that starts later.
constexpr std::array<ColourWord, 39> colour_words{{
    {"red", {0.85f, 0.12f, 0.10f}},     {"green", {0.18f, 0.65f, 0.20f}},   {"blue", {0.15f, 0.35f, 0.85f}},
    {"yellow", {0.95f, 0.82f, 0.15f}},  {"orange", {0.95f, 0.50f, 0.10f}},  {"white", {0.95f, 0.95f, 0.95f}},
    {"black", {0.06f, 0.06f, 0.07f}},   {"grey", {0.50f, 0.50f, 0.52f}},    {"gray", {0.50f, 0.50f, 0.52f}},
    {"brown", {0.45f, 0.28f, 0.14f}},   {"purple", {0.50f, 0.20f, 0.65f}},  {"violet", {0.55f, 0.30f, 0.80f}},
    {"pink", {0.95f, 0.55f, 0.70f}},    {"cyan", {0.15f, 0.80f, 0.85f}},    {"magenta", {0.85f, 0.15f, 0.75f}},
    {"gold", {0.85f, 0.68f, 0.20f}},    {"silver", {0.75f, 0.76f, 0.78f}},  {"water", {0.16f, 0.38f, 0.55f}},
    {"sea", {0.12f, 0.33f, 0.52f}},     {"ocean", {0.10f, 0.28f, 0.48f}},   {"river", {0.18f, 0.40f, 0.50f}},
    {"sky", {0.55f, 0.75f, 0.95f}},     {"grass", {0.32f, 0.55f, 0.22f}},   {"sand", {0.82f, 0.74f, 0.52f}},
    {"snow", {0.92f, 0.94f, 0.97f}},    {"wood", {0.55f, 0.38f, 0.22f}},    {"rock", {0.45f, 0.43f, 0.40f}},
    {"stone", {0.55f, 0.54f, 0.50f}},   {"concrete", {0.66f, 0.65f, 0.62f}}, {"asphalt", {0.22f, 0.22f, 0.24f}},
    {"road", {0.25f, 0.25f, 0.27f}},    {"metal", {0.60f, 0.62f, 0.65f}},   {"steel", {0.55f, 0.58f, 0.62f}},
    {"rust", {0.55f, 0.25f, 0.12f}},    {"dirt", {0.42f, 0.32f, 0.22f}},    {"mud", {0.36f, 0.28f, 0.20f}},
    {"brick", {0.66f, 0.30f, 0.22f}},   {"rope", {0.20f, 0.20f, 0.22f}},    {"cable", {0.28f, 0.29f, 0.31f}},
}};

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower needs a non-negative value, so bytes above 127 must arrive as unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// h is in turns, 0 to 1. k is the pure hue, mixed in from white by s, then scaled by v: h 0, s
// 0.25, v 0.72 gives k (1, 0, 0) and the result (0.72, 0.54, 0.54).
Vec3 hsv(float h, float s, float v) {
    const Vec3 k = glm::clamp(glm::abs(glm::fract(Vec3(h) + Vec3(1.0f, 2.0f / 3.0f, 1.0f / 3.0f)) * 6.0f - Vec3(3.0f)) -
                                  Vec3(1.0f),
                              0.0f, 1.0f);
    return v * glm::mix(Vec3(1.0f), k, s);
}

}  // namespace

std::optional<Vec4> named_colour(std::string_view name) {
    const std::string n = lower(name);
    std::size_t best_at = std::string::npos;
    const ColourWord* best = nullptr;
    for (const auto& w : colour_words) {
        const std::size_t at = n.find(w.word);
        if (at == std::string::npos) continue;
        if (!best || at < best_at || (at == best_at && w.word.size() > best->word.size())) {
            best = &w;
            best_at = at;
        }
    }
    if (!best) return std::nullopt;
    Vec3 rgb = best->rgb;
    // "DarkBlue" halves blue to (0.075, 0.175, 0.425), but "BlueDark" stays plain blue, as the
    // shade word comes after.
    const std::string before = n.substr(0, best_at);
    if (before.find("dark") != std::string::npos)
        rgb *= 0.5f;
    else if (before.find("light") != std::string::npos || before.find("pale") != std::string::npos)
        rgb = glm::mix(rgb, Vec3(1.0f), 0.45f);
    return Vec4(rgb, 1.0f);
}

Vec4 texture_colour_for(std::string_view name) {
    if (auto c = named_colour(name)) return *c;
    // FNV-1a: the same name keeps its colour across runs and machines.
    uint32_t h = 2166136261u;
    // Hashes the name as written, so case matters here, unlike in the word search.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    const float hue = static_cast<float>(h % 360u) / 360.0f;
    return Vec4(hsv(hue, 0.25f, 0.72f), 1.0f);
}

Vec4 sprite_colour_for(std::string_view name) { return named_colour(name).value_or(Vec4(1, 1, 1, 1)); }

}  // namespace crane::ui
