/*
 * Computes where the pieces of a bridge go, whether the truck crane can set them down, and how a
 * piece is written as JSON, along with the names that scenes share. Positions stay in world units
 * through pieces_of and check_truck_reach; piece_object alone converts them to mesh and parent
 * units. Nothing here keeps state between calls.
 */
#include "tools/scene_generator/bridge/bridge_plan.h"

#include <cmath>
#include <stdexcept>

namespace scenegen::bridge {

std::vector<Piece> pieces_of(Work w, double cx, double zb, const std::string& stone) {
    std::vector<Piece> out;
    switch (w) {
        case Work::piers:
            // Two tiers of 3 bring the piers to 6, where the deck, 1 thick, begins, so its top
            // lands on deck_top = 7. The lower tier comes first.
            for (double y : {0.0, 3.0})
                for (double side : {-4.0, 4.0}) out.push_back({{cx + side, y, zb}, {2, 3, 2}, stone, "pier"});
            break;
        case Work::deck:
            for (double side : {-4.0, 4.0}) out.push_back({{cx + side, 6, zb}, {8, 1, 6}, "Asphalt", "deck", 4});
            break;
        case Work::rails:
            for (double side : {-2.75, 2.75}) out.push_back({{cx, deck_top, zb + side}, {16, 0.8, 0.3}, "Steel", "lattice", 16});
            break;
        case Work::ribs:
            for (int k = -2; k <= 2; ++k) {
                // The heights follow a parabola that peaks in the middle: 5 at k = 0, 4.36 at k =
                // 1 or -1 and 2.44 at the outer ribs.
                const double rise = 1 + 4 * (1 - (k / 2.5) * (k / 2.5));
                out.push_back({{cx + 3 * k, deck_top, zb - 2.6}, {0.8, rise, 0.8}, "Steel", "lattice"});
            }
            break;
        case Work::truss:
            for (double x : {-6.0, -2.0, 2.0, 6.0})
                out.push_back({{cx + x, deck_top, zb - 2.6}, {0.5, 3, 0.5}, "Steel", "lattice", 4});
            out.push_back({{cx, deck_top + 3, zb - 2.6}, {16, 0.6, 0.6}, "Steel", "lattice", 16});
            break;
        case Work::pylon:
            for (double y : {0.0, 4.0, 8.0}) out.push_back({{cx, deck_top + y, zb}, {2, 4, 2}, stone, "pier"});
            break;
    }
    return out;
}

V3 truck_tip_start() {
    return truck_base_offset + V3{0, truck_pivot_up, 0} +
           V3{0, truck_arm * std::sin(truck_start_luff * deg), truck_arm * std::cos(truck_start_luff * deg)};
}


void check_truck_reach(const Piece& p, V3 crane, const Hanging& hang, const std::string& where) {
    const V3 axis = crane + truck_base_offset;
    const double r = std::hypot(p.bottom.x - axis.x, p.bottom.z - axis.z);
    // The half-unit margins hold pieces off the luff limits, leaving radii of about 5.4 to 27.4.
    // Rejecting larger ones also keeps the square root below real, since r stays under the arm's
    // 28.
    const double r_min = truck_arm * std::cos(80 * deg) + 0.5, r_max = truck_arm * std::cos(5 * deg) - 0.5;
    if (r < r_min || r > r_max)
        throw std::runtime_error(where + ": piece at radius " + std::to_string(r) + " out of the arm's reach");
    const double tip = axis.y + truck_pivot_up + std::sqrt(truck_arm * truck_arm - r * r);
    // Set down with half the piece's height sunk into its place.
    const double hook = p.bottom.y + 0.5 * p.size.y + hang.hook_above_bottom(p.size.y);
    // With the crane at height 0 and a piece at radius 16, the tip is at about 26.5, so the hook
    // may be anywhere from about -8.2 to 24.2.
    if (hook > tip - rope_min - 0.3 || hook < tip - rope_max + 0.3)
        throw std::runtime_error(where + ": hook height " + std::to_string(hook) + " out of the rope's range below " +
                                 std::to_string(tip));
}

std::vector<int> level_counts(const Location& loc) {
    std::vector<int> counts;
    for (const BridgePlan& b : loc.bridges) counts.push_back(static_cast<int>(b.levels.size()));
    return counts;
}

double segment_x(int segment) { return segment * segment_length; }
double bridge_z(const Location& loc, int b) { return b * loc.bridge_spacing; }

std::string list_name(int b, int v) { return "M" + std::to_string(b) + "_" + std::to_string(v); }
std::string field_name(int b, int v) { return "Mission_" + std::to_string(b) + "_" + std::to_string(v); }
std::string stars_key(int location, int b, int v) {
    return "LevelStars" + std::to_string(location) + "_" + std::to_string(b) + "_" + std::to_string(v);
}

// The mesh comes out at its true size only if parent_scale * own_scale equals mesh_units. A piece
// 3 high becomes a mesh 400 high, its box raised by 200 so that the origin stays at the bottom.
json piece_object(const std::string& name, const Piece& p, V3 parent_origin, double parent_scale, double own_scale,
                  int layer) {
    // Positions are in the parent's units; the mesh is in mesh units, origin at its bottom.
    json o = object(name, (p.bottom - parent_origin) * (1.0 / parent_scale));
    if (layer) o["layer"] = layer;
    if (own_scale != 1) o["scale"] = vec({own_scale, own_scale, own_scale});
    const V3 mesh = p.size * (1.0 / mesh_units);
    add_box(o, mesh, {0, mesh.y / 2, 0}, p.texture);
    if (!p.model.empty()) show_as(o, p.model, p.model_count);
    return o;
}

}  // namespace scenegen::bridge
