/*
 * Turns layer names and numbers into mask bits and edits the table of which layers collide. A
 * profile lists the pairs to switch off: each entry passes through read_layer and then
 * set_collide, and a bad entry adds a line to the returned problems while the others still apply.
 * Pairs not listed keep their current state, as the rows are not reset first.
 */
#include "engine/physics/layer_matrix.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

namespace {

// A layer given by name or number; -1 with a reason when it is neither.
int read_layer(const nlohmann::json& j, const World& world, std::string& why) {
    // Floats such as 3.0 are not integers to the JSON library, so they fall through to the last
    // message.
    if (j.is_number_integer()) {
        // Judged whole: a large unsigned one read as signed could land inside the range.
        const bool in_range = j.is_number_unsigned() ? j.get<std::uint64_t>() <= 31
                                                     : j.get<std::int64_t>() >= 0 && j.get<std::int64_t>() <= 31;
        // The range test comes before this narrowing: 4294967299 would otherwise typically become
        // 3.
        if (in_range) return j.get<int>();
        why = "layer " + j.dump() + " is outside 0..31";
        return -1;
    }
    if (j.is_string()) {
        const auto name = j.get<std::string>();
        const int i = world.layer_index(name);
        if (i < 0) why = "no layer named \"" + name + "\"";
        return i;
    }
    why = "a layer is a name or a number";
    return -1;
}

}  // namespace

LayerMask layer_mask(const World& world, std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    for (auto n : names) {
        const int i = world.layer_index(n);
        // An unknown name adds no bit, so a list of only unknown names gives 0.
        if (i < 0)
            Log::warning("Layer mask: no layer named \"" + std::string(n) + "\"");
        else
            m |= layer_bit(i);
    }
    return m;
}

void LayerMatrix::set_collide(int a, int b, bool on) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Both rows change together to keep the matrix symmetric: switching off (2, 5) clears bit 5 of
    // row 2 and bit 2 of row 5.
    auto& ra = rows_[static_cast<std::size_t>(a)];
    auto& rb = rows_[static_cast<std::size_t>(b)];
    if (on) {
        ra |= layer_bit(b);
        rb |= layer_bit(a);
    } else {
        ra &= ~layer_bit(b);
        rb &= ~layer_bit(a);
    }
}

std::vector<std::string> LayerMatrix::apply_profile(const nlohmann::json& document, const World& world) {
    std::vector<std::string> problems;
    if (!document.is_object() || !document.contains("collision_matrix")) return problems;
    const auto& list = document["collision_matrix"];
    if (!list.is_array()) {
        problems.push_back("collision_matrix: expected a list of [layer, layer] pairs");
        return problems;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = "collision_matrix[" + std::to_string(i) + "]";
        const auto& pair = list[i];
        if (!pair.is_array() || pair.size() != 2) {
            problems.push_back(place + ": expected [layer, layer]");
            continue;
        }
        std::string why;
        const int a = read_layer(pair[0], world, why);
        // Skipped once the first layer fails, so why keeps the first reason.
        const int b = a < 0 ? -1 : read_layer(pair[1], world, why);
        if (a < 0 || b < 0) {
            problems.push_back(place + ": " + why);
            continue;
        }
        set_collide(a, b, false);
    }
    return problems;
}

}  // namespace crane
