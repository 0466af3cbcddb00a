/*
 * Holds the table of yards and the geometry that goes with it. Positions are written in a site's
 * own frame, with the crane stand at the origin; place_in_site finds a drop place in that frame
 * and site_point carries a point on into the world. The play scene runs check_site on each site
 * before it builds anything, so a bad number in the table stops the generator with an exception
 * instead of giving a level that can't be played.
 */
#include "tools/scene_generator/yard/yard_plan.h"

#include <cmath>
#include <stdexcept>

namespace scenegen::yard {
namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;
// A place's y is the bottom of its container, so 3 * h = 7.8 is the fourth course of a stack.
constexpr double h = container_size.y;

// A positive yaw turns +z towards +x: at 90 degrees (0, 0, 1) becomes (1, 0, 0) and (1, 0, 0)
// becomes (0, 0, -1).
V3 turn_about_up(V3 v, double yaw_degrees) {
    const double c = std::cos(yaw_degrees * deg), s = std::sin(yaw_degrees * deg);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

LevelPart part(int start, V3 at, std::string tutorial) { return {start, at, std::move(tutorial)}; }

}  // namespace

// Containers wait at slew 0 (site -x); the rows stand a quarter turn on (site +z), with
// the obstacle in the way between, lower than the crane carries but higher than a
// container dragged along the ground.
std::vector<Site> sites() {
    // Each part gives the x of place 0, even when the level fills only later places. Depot's first
    // level starts at place 2 from -9.1, so its containers go to -3.9 and -1.3; the second adds
    // 1.3 and 3.9. The levels above fill three, two and one, making steps that rise towards +x.
    std::vector<Site> s;
    s.push_back({"Depot", "Depot", {0, 0, 0}, 0, 0, "Concrete",
                 {{"CrateStack", {-10.5, 0, 8.5}, {2.6, 5, 2.6}, 20, "CratesWood", "", 0}},
                 {part(2, {-9.1, 0, 13}, "Lift each container over the crates and set it on the green place."),
                  part(2, {-3.9, 0, 13}, "Finish the stack's bottom row beside the first two."),
                  part(1, {-3.9, h, 13}, "Build the second step of the stack on top of the first."),
                  part(2, {-3.9, 2 * h, 13}, "Two more on top: mind the crates on the way."),
                  part(3, {-3.9, 3 * h, 13}, "Crown the stack with the last container.")}});
    // Each row origin is 5.2 further on, two places, so the four pairs join into one line of eight
    // from x = -7.8 to 10.4.
    s.push_back({"Port", "Port", {150, 0, 0}, 0, 0, "AsphaltQuay",
                 {{"LightMast", {-12.5, 0, 5.5}, {1.2, 7, 1.2}, 0, "SteelGrey", "lattice", 6},
                  {"Bollards", {-5, 0, 4}, {2, 4.5, 2}, 0, "RustRed", "tube", 14}},
                 {part(2, {-13, 0, 11}, "Start the quay line: two containers along the water."),
                  part(2, {-7.8, 0, 11}, "Carry on along the quay, over the light mast."),
                  part(2, {-2.6, 0, 11}, "Two more for the quay: the bollards stand in the way."),
                  part(2, {2.6, 0, 11}, "Finish the quay line at its far end.")}});
    s.push_back({"Building site", "Site", {300, 0, 0}, 0, 0, "DirtGround",
                 {{"Scaffold", {-9.5, 0, 9}, {3, 6, 3}, 30, "ScaffoldOrange", "lattice", 4}},
                 {part(2, {-5.2, 0, 13}, "Lay the foot of the site wall: two containers."),
                  part(2, {-5.2, h, 13}, "Raise the wall by one course."),
                  part(2, {-5.2, 2 * h, 13}, "Third course: keep clear of the scaffold."),
                  part(2, {-5.2, 3 * h, 13}, "Top out the wall.")}});
    // Only place 3 is filled, so -7.8 + 3 * 2.6 puts the whole tower at x = 0.
    s.push_back({"Rail yard", "Rail", {450, 0, 0}, 0, 0, "GravelStone",
                 {{"Wagon", {-10, 0, 8}, {2.8, 4.2, 6.5}, 45, "WagonBlue", "corrugated", 16}},
                 {part(3, {-7.8, 0, 13}, "One container marks the foot of the signal tower."),
                  part(3, {-7.8, h, 13}, "Stack the tower one higher."),
                  part(3, {-7.8, 2 * h, 13}, "Higher still: swing wide of the wagon."),
                  part(3, {-7.8, 3 * h, 13}, "The tower stands tall now: set this one down gently."),
                  part(3, {-7.8, 4 * h, 13}, "The last container tops the tower.")}});
    // The rows are 6.2 apart in z, which leaves 0.2 between containers 6 long.
    s.push_back({"Harbour", "Harbour", {600, 0, 0}, 0, 0, "StonePier",
                 {{"Fence", {-11, 0, 6.5}, {1, 4, 6}, 45, "FenceGreen", "lattice", 5}},
                 {part(2, {-5.2, 0, 10}, "Start the warehouse block at the pier."),
                  part(2, {-5.2, 0, 16.2}, "The block's back row, further out."),
                  part(2, {-5.2, h, 10}, "The upper floor, front row."),
                  part(2, {-5.2, h, 16.2}, "Close the block with the upper back row.")}});
    return s;
}

V3 site_point(const Site& s, V3 local) { return s.origin + turn_about_up(local, s.yaw); }

// The row turns about its place 0, not its middle, so changing row_yaw swings the later places
// furthest.
V3 place_in_site(const Site& s, const LevelPart& l, int i) {
    return l.at + turn_about_up({i * row_step, 0, 0}, s.row_yaw);
}

void check_site(const Site& s) {
    // A steep arm reaches least, so max_luff gives the inner limit. With the margins the band runs
    // from about 5.8 to 18.1 from the stand.
    const double reach_min = arm_length * std::cos(max_luff * deg) + 2;
    const double reach_max = arm_length * std::cos(min_luff * deg) - 1;
    auto fail = [&](const std::string& why) { throw std::runtime_error("yard site " + s.name + ": " + why); };
    // Places before start are skipped because the level puts nothing there. Distance is taken
    // along the ground: Depot's first place, at (-3.9, 13), is about 13.6 out.
    for (std::size_t v = 0; v < s.levels.size(); ++v)
        for (int i = s.levels[v].start; i < row_places; ++i) {
            const V3 p = place_in_site(s, s.levels[v], i);
            const double r = std::hypot(p.x, p.z);
            if (r < reach_min || r > reach_max)
                fail("level " + std::to_string(v) + " place " + std::to_string(i) + " is " + std::to_string(r) +
                     " from the crane, out of its reach");
        }
    // Obstacles keep to the same band, measured to their centre, and may be at most 11 high. One
    // fails on the spawn spot only if it overlaps the waiting container in both x and z; the light
    // mast is 3 away in x where 1.8 is enough.
    for (const Obstacle& o : s.obstacles) {
        const double r = std::hypot(o.at.x, o.at.z);
        if (r < reach_min || r > reach_max) fail("obstacle " + o.name + " stands where no load swings");
        if (o.size.y + 1 > pivot_height) fail("obstacle " + o.name + " is higher than the crane carries");
        // Clear of the waiting container (2.4 x 6 about the spawn spot).
        if (std::abs(o.at.x + spawn_radius) < 1.2 + o.size.x / 2 && std::abs(o.at.z) < 3 + o.size.z / 2)
            fail("obstacle " + o.name + " stands on the spawn spot");
    }
}

}  // namespace scenegen::yard
