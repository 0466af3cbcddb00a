#pragma once
// Which pairs of the 32 layers collide. Every pair does until told otherwise. The game
// profile can list pairs that do not:
//   "collision_matrix": [["Pieces", "Targets"], ["Ghosts", "Ghosts"], ...]
// Layer names come from the profile's layer list; numbers 0..31 work too.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace crane {

class World;

// One bit per layer.
using LayerMask = std::uint32_t;
inline constexpr LayerMask all_layers = 0xFFFFFFFFu;
inline constexpr LayerMask layer_bit(int layer) {
    return layer >= 0 && layer < 32 ? LayerMask{1} << layer : LayerMask{0};
}
// Mask of the named layers; unknown names are logged and left out.
LayerMask layer_mask(const World& world, std::initializer_list<std::string_view> names);

class LayerMatrix {
public:
    LayerMatrix() { rows_.fill(all_layers); }

    bool collide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return false;
        return (rows_[static_cast<std::size_t>(a)] >> b) & 1u;
    }
    // Symmetric: (a, b) and (b, a) change together.
    void set_collide(int a, int b, bool on);
    void reset() { rows_.fill(all_layers); }
    LayerMask row(int layer) const { return layer >= 0 && layer < 32 ? rows_[static_cast<std::size_t>(layer)] : 0; }

    // Applies the "collision_matrix" key of a profile document (a missing key leaves
    // everything colliding). Returns the problems found, one text each; good pairs
    // still apply.
    std::vector<std::string> apply_profile(const nlohmann::json& document, const World& world);

private:
    std::array<LayerMask, 32> rows_{};
};

}  // namespace crane
