#pragma once
// The bridge game's description shared by its scene builders: the pieces each kind of
// work lays, the locations with their bridges and levels, the truck-mounted crane's
// reach, and the names the scenes use for lists, fields and keys.
#include <functional>
#include <string>
#include <vector>

#include "tools/scene_generator/scene_json.h"

namespace scenegen::bridge {

inline constexpr double mesh_units = 0.0075;  // world units per mesh unit
inline constexpr double deg = 3.14159265358979323846 / 180.0;
inline constexpr int built_layer = 13;

// ---------------------------------------------------------------------------------
// Bridges: each level is one kind of work on one segment of its bridge. Segments are
// 16 units long along world x; the bridge's centre line runs at z = bridge_z.

struct Piece {
    V3 bottom;  // world position of the bottom centre
    V3 size;    // world units
    std::string texture;
    std::string model;  // the renderer's model for its kind of work; empty: a plain box
    int model_count = 0;
};

enum class Work { piers, deck, rails, ribs, truss, pylon };

struct LevelPlan {
    Work work;
    int segment;
};

inline constexpr double segment_length = 16;
inline constexpr double deck_top = 7;

std::vector<Piece> pieces_of(Work w, double cx, double zb, const std::string& stone);

struct BridgePlan {
    std::vector<LevelPlan> levels;
};

// ---------------------------------------------------------------------------------
// The truck-mounted crane: a truck whose slewing base stands 6 behind its origin, an arm
// of 28 luffing from 5 to 80 degrees, a hook on a rope of 2 to 35 below the arm's tip.

inline constexpr V3 truck_base_offset{0, 2.5, -6};
inline constexpr double truck_pivot_up = 1;
inline constexpr double truck_arm = 28;
inline constexpr double truck_start_luff = 10;  // the arm behaviour counts from 10
inline constexpr double truck_start_rope = 6;
inline constexpr double rope_min = 2, rope_max = 35;

// The tip at the start, relative to the truck's origin (the arm points along +z).
V3 truck_tip_start();

struct Hanging {
    // Height of the hook above the bottom of a piece of height h that it carries.
    std::function<double(double h)> hook_above_bottom;
};

// Throws when a piece cannot be set down by the truck crane standing at `crane`.
void check_truck_reach(const Piece& p, V3 crane, const Hanging& hang, const std::string& where);

// ---------------------------------------------------------------------------------
// A location's mission scene.

struct Location {
    std::string stem;        // scene file stem
    std::string manager;     // mission manager class
    std::string grab;        // the hook's grab class
    int location = 0;        // digit of its progress keys
    std::vector<BridgePlan> bridges;
    // Spawn place index of (bridge, level).
    std::function<int(int, int)> spawn;
    int spawn_count = 0;
    bool newer = false;            // BB_MissionManagerNew: scaled lists, tutors, parts, shower
    double bridge_spacing = 120;   // along world z
    std::string stone = "Stone";
    std::string scenery;           // template stem for BB_Initializer
    Hanging hang;
    // Where the free piece appears relative to the crane's origin, for a piece of height h.
    std::function<V3(double h)> free_piece_bottom;
    std::vector<std::string> declared_unused;  // lists declared but selected by no level
    // The manager's field that holds the list of (bridge, level).
    std::function<std::string(int, int)> list_field;
};

// Levels per bridge, in bridge order.
std::vector<int> level_counts(const Location& loc);

Location base_location();
Location classic_location();
Location winter_location();

double segment_x(int segment);
double bridge_z(const Location& loc, int b);

std::string list_name(int b, int v);
std::string field_name(int b, int v);
std::string stars_key(int location, int b, int v);

// A piece of a list or a bridge part: a box mesh in mesh units with its origin at its
// bottom, placed in its parent's units.
json piece_object(const std::string& name, const Piece& p, V3 parent_origin, double parent_scale, double own_scale,
                  int layer);

}  // namespace scenegen::bridge
