#pragma once
// The crane yard's levels in numbers: five sites, each with its crane stand, the spot
// where new containers are set down, its obstacles and the structure its levels build.
// Every level of a site fills the last few places of one row of four drop places, set
// where that level's part of the structure goes, so the parts add up to a stack, a quay,
// a wall or a tower.
#include <string>
#include <vector>

#include "tools/scene_generator/scene_json.h"

namespace scenegen::yard {

// A container: 2.4 wide (x), 2.6 high (y), 6 long (z), hung from the middle of its top.
inline constexpr V3 container_size{2.4, 2.6, 6.0};
// The drop places of a row stand side by side along the row's x.
inline constexpr double row_step = 2.6;
inline constexpr int row_places = 4;

// The crane: the arm's pivot over the stand, the arm's length and its luffing range.
inline constexpr double pivot_height = 12;
inline constexpr double arm_length = 22;
inline constexpr double start_luff = 45, min_luff = 30, max_luff = 80;
// Where new containers wait, from the crane stand: at slew 0, under the hook at the
// arm's start.
inline constexpr double spawn_radius = 15.5;

struct Obstacle {
    std::string name;
    V3 at;    // the bottom centre, in the site's frame (crane stand at the origin)
    V3 size;
    double yaw = 0;
    std::string texture;
    // How it is drawn: one of the renderer's models, or "" for a plain box.
    std::string model;
    int model_count = 0;
};

struct LevelPart {
    int start = 0;  // the first drop place of the row this level fills
    V3 at;          // the row's origin in the site's frame
    std::string tutorial;
};

struct Site {
    std::string name;   // the location's name on its menu button
    std::string stem;   // object names
    V3 origin;          // the crane stand in the world
    double yaw = 0;     // the site's turn about world up
    double row_yaw = 0; // the rows' turn within the site
    std::string ground;
    std::vector<Obstacle> obstacles;
    std::vector<LevelPart> levels;
};

std::vector<Site> sites();

// A point of a site's frame in the world.
V3 site_point(const Site& s, V3 local);
// Where drop place i of a level's row stands in the site's frame (its bottom centre).
V3 place_in_site(const Site& s, const LevelPart& l, int i);
// Checks that the crane reaches every place, the spawn spot is clear, and obstacles stand
// between; throws with the site and level named otherwise.
void check_site(const Site& s);

}  // namespace scenegen::yard
