/*
 * Turns a Location into the JSON text of a mission scene, and builds the separate scenery template
 * that a scene refers to by name. Levels are laid out first, spawn places follow from them, and
 * the reach check then runs before any scene object is made, so an unreachable piece stops the
 * whole run. The builders are joined only by text paths such as "Lists/M0_1/P0" or
 * "BridgeParts/Part2": one creates the object and another writes the reference, so names and
 * numbering have to change together.
 */
#include "tools/scene_generator/bridge/bridge_scenes.h"

#include <algorithm>
#include <cmath>

namespace scenegen::bridge {
namespace {

// A level resolved to world space. The order of its pieces matters: the index becomes part of
// object names, the first piece anchors the target list and the last one of a pylon holds the
// cables.
struct LevelData {
    int bridge, level, spawn;
    std::vector<Piece> pieces;
};
using Levels = std::vector<std::vector<LevelData>>;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Goes back to the plan through the stored indices, so loc must be the location the levels were
// laid out from.
const LevelPlan& plan_of(const Location& loc, const LevelData& l) {
    return loc.bridges[at(l.bridge)].levels[at(l.level)];
}

Levels lay_out_levels(const Location& loc) {
    Levels levels(loc.bridges.size());
    for (std::size_t b = 0; b < loc.bridges.size(); ++b)
        for (std::size_t v = 0; v < loc.bridges[b].levels.size(); ++v) {
            const LevelPlan& lp = loc.bridges[b].levels[v];
            levels[b].push_back({static_cast<int>(b), static_cast<int>(v),
                                 loc.spawn(static_cast<int>(b), static_cast<int>(v)),
                                 pieces_of(lp.work, segment_x(lp.segment), bridge_z(loc, static_cast<int>(b)), loc.stone)});
        }
    return levels;
}

// A spawn place stands beside the middle of the segments of its levels.
std::vector<V3> spawn_places(const Location& loc, const Levels& levels) {
    std::vector<V3> spawns(at(loc.spawn_count));
    for (std::size_t i = 0; i < spawns.size(); ++i) {
        double sx = 0;
        int n = 0;
        double z = 0;
        // x is the mean over the levels that use place i, so segments 0 and 1 give (0 + 16) / 2 =
        // 8. z is overwritten by each match, so the levels of one place are expected to share a
        // bridge.
        for (const auto& bl : levels)
            for (const auto& l : bl)
                if (l.spawn == static_cast<int>(i)) {
                    sx += segment_x(plan_of(loc, l).segment);
                    z = bridge_z(loc, l.bridge);
                    ++n;
                }
        // A place that no level uses takes the previous place's position, or a default if it is
        // the first, which avoids dividing by zero and keeps the indices in line with the S0, S1
        // objects.
        if (n)
            spawns[i] = {sx / n, 0, z - 10};
        else
            spawns[i] = i ? spawns[i - 1] : V3{0, 0, -10};
    }
    return spawns;
}

// Tests each piece at its target, then again where it first appears, both from its own level's
// place. Spawn indices are used as subscripts, so Location::spawn has to return 0 to spawn_count -
// 1.
void check_reach(const Location& loc, const Levels& levels, const std::vector<V3>& spawns) {
    for (const auto& bl : levels)
        for (const auto& l : bl)
            for (const Piece& p : l.pieces)
                check_truck_reach(p, spawns[at(l.spawn)], loc.hang,
                                  loc.stem + " bridge " + std::to_string(l.bridge) + " level " + std::to_string(l.level));
    // Free pieces must be reachable from every spawn place too.
    for (const auto& bl : levels)
        for (const auto& l : bl)
            for (const Piece& p : l.pieces) {
                Piece free = p;
                free.bottom = spawns[at(l.spawn)] + loc.free_piece_bottom(p.size.y);
                // check_truck_reach already adds half the height, so returning the other half puts
                // the hook at the top: for a piece 3 high, 1.5 + 1.5 = 3 above its bottom.
                Hanging grab{[](double h) { return 0.5 * h; }};  // the hook comes down onto its top
                check_truck_reach(free, spawns[at(l.spawn)], grab, loc.stem + " free piece");
            }
}

json mission_manager(const Location& loc, const Levels& levels, std::size_t spawn_count) {
    json mission = object("Mission");
    json mm = component(loc.manager);
    mm["RedTexture"] = "RedTexture";
    for (const auto& bl : levels)
        for (const auto& l : bl) {
            json refs = json::array();
            for (std::size_t i = 0; i < l.pieces.size(); ++i)
                refs.push_back("Lists/" + list_name(l.bridge, l.level) + "/P" + std::to_string(i));
            mm[loc.list_field ? loc.list_field(l.bridge, l.level) : field_name(l.bridge, l.level)] = refs;
        }
    for (const auto& name : loc.declared_unused) mm[name] = json::array();
    json spawn_refs = json::array();
    for (std::size_t i = 0; i < spawn_count; ++i) spawn_refs.push_back("Spawns/S" + std::to_string(i));
    mm["CraneSpawnPoints"] = spawn_refs;
    mm["Crane"] = "Crane";
    if (loc.newer) {
        json tutors = json::array();
        // The 14 must equal the tutor count that mission_scene passes to mission_ui, which creates
        // the panels these paths name.
        for (int k = 0; k < 14; ++k) tutors.push_back("UI/Tutors/Tutor" + std::to_string(k));
        mm["TutorsPanel"] = tutors;
    } else {
        mm["GreetingsPanel"] = "UI/GreetingsPanel";
    }
    mm["WinPanel"] = "UI/WinPanel";
    add_component(mission, mm);
    return mission;
}

// Target lists: one parent per level; its pieces wait inactive until their level is
// played or shown built.
// The newer manager scales the free piece from the list's parent, so its lists carry
// the mesh scale; the others keep it on each piece.
json target_lists(const Location& loc, const Levels& levels) {
    json lists = object("Lists");
    for (const auto& bl : levels)
        for (const auto& l : bl) {
            // Taking the first piece's bottom as origin puts P0 at local zero. front() needs a
            // non-empty list, which holds because pieces_of returns at least two pieces for each
            // kind of work.
            const V3 origin = l.pieces.front().bottom;
            json list = object(list_name(l.bridge, l.level), origin);
            // List scale times piece scale is mesh_units either way: 0.0075 * 1 or 1 * 0.0075.
            // Offsets are divided by the list's scale, so 8 world units become about 1066.7 local
            // ones in a scaled list.
            const double parent_scale = loc.newer ? mesh_units : 1.0;
            if (loc.newer) list["scale"] = vec({mesh_units, mesh_units, mesh_units});
            for (std::size_t i = 0; i < l.pieces.size(); ++i) {
                json p = piece_object("P" + std::to_string(i), l.pieces[i], origin, parent_scale,
                                      loc.newer ? 1.0 : mesh_units, built_layer);
                add_child(list, inactive(p));
            }
            add_child(lists, list);
        }
    return lists;
}

// Bridge parts: what stands once the levels of each spawn place are built.
json bridge_parts(const Location& loc, const Levels& levels, std::size_t spawn_count) {
    json parts = object("BridgeParts");
    json dis = component("BB_BridgeDisabler");
    dis["CurrentLocation"] = loc.location;
    json names = json::array(), part_refs = json::array(), ends = json::array();
    // A part without levels repeats the key of the part before it; this first value serves when
    // there is none before.
    std::string last_key = stars_key(loc.location, 0, 0);
    int bridge_of_part = 0;
    for (std::size_t i = 0; i < spawn_count; ++i) {
        json part = object("Part" + std::to_string(i));
        inactive(part);
        int n = 0;
        for (const auto& bl : levels)
            for (const auto& l : bl) {
                if (l.spawn != static_cast<int>(i)) continue;
                last_key = stars_key(loc.location, l.bridge, l.level);
                // The part index is noted where the bridge changes, so the entries are running
                // totals: three places on bridge 0 and two on bridge 1 give 3, then the closing 5.
                // This relies on spawn indices rising in bridge order.
                if (l.bridge != bridge_of_part) {
                    ends.push_back(static_cast<int>(i));
                    bridge_of_part = l.bridge;
                }
                for (const Piece& p : l.pieces)
                    add_child(part, piece_object("B" + std::to_string(n++), p, {}, 1, mesh_units, built_layer));
            }
        names.push_back(last_key);
        part_refs.push_back("BridgeParts/Part" + std::to_string(i));
        add_child(parts, part);
    }
    ends.push_back(static_cast<int>(spawn_count));
    dis["BridgeNames"] = names;
    dis["BridgeParts"] = part_refs;
    dis["BridgeLengths"] = ends;
    add_component(parts, dis);
    return parts;
}

// Pre-placed pieces: abutments at the ends of the first three bridges, in the order
// their levels ask for them (4, 8 on bridge 0; 12, 16 on bridge 1; 18, 20).
json pre_placed_pieces(const Location& loc) {
    json shower = object("Pieses");
    json ps = component("PieseShower");
    json pieses = json::array();
    const int per_bridge[] = {8, 8, 4};
    int n = 0;
    for (int b = 0; b < 3; ++b) {
        const auto& plan = loc.bridges[at(b)].levels;
        int lo = plan.front().segment, hi = lo;
        for (const auto& lp : plan) lo = std::min(lo, lp.segment), hi = std::max(hi, lp.segment);
        for (int k = 0; k < per_bridge[b]; ++k) {
            // Pieces go in pairs side by side in z, alternating between the ends: k 0-1 left, 2-3
            // right, 4-5 left again but 4 further out. With lo = 0 the first pair is centred at x
            // = -10 and, being 4 wide, ends at -8, the edge of the segment.
            const bool left = (k / 2) % 2 == 0;
            const double x = left ? segment_x(lo) - 10 - (k / 4) * 4 : segment_x(hi) + 10 + (k / 4) * 4;
            const double z = bridge_z(loc, b) + (k % 2 ? 1.5 : -1.5);
            Piece p{{x, 0, z}, {4, 7, 3}, loc.stone, "pier", 2};
            json o = piece_object("A" + std::to_string(n), p, {}, 1, mesh_units, built_layer);
            inactive(o);
            add_child(shower, o);
            pieses.push_back("Pieses/A" + std::to_string(n));
            ++n;
        }
    }
    ps["Pieses"] = pieses;
    add_component(shower, ps);
    return shower;
}

// Cables from each pylon to the deck, shown once the pylon's level is won.
json cables(const Location& loc, const Levels& levels) {
    json cables = object("Cables");
    json ce = component("BB_CabelsEnabler");
    json cab = json::array(), reqs = json::array(), gos = json::array();
    int c = 0;
    for (const auto& bl : levels)
        for (const auto& l : bl) {
            if (plan_of(loc, l).work != Work::pylon) continue;
            // The last pylon section starts at deck_top + 8 = 15 and is 4 high, so the cables meet
            // at 18.5, half a unit below its top.
            const V3 top = l.pieces.back().bottom + V3{0, 3.5, 0};
            for (double dx : {-7.0, -4.0, 4.0, 7.0})
                for (double dz : {-0.8, 0.8}) {
                    const V3 a = top + V3{0, 0, dz}, bpt = V3{top.x + dx, deck_top, top.z + dz};
                    const V3 mid = (a + bpt) * 0.5;
                    // Both ends share one z, so a single turn about z is enough. For dx = 7 the
                    // drop is 11.5, which gives a length of about 13.5 and an angle of about -58.7
                    // degrees.
                    const double len = std::hypot(bpt.x - a.x, bpt.y - a.y);
                    const double angle = std::atan2(bpt.y - a.y, bpt.x - a.x) / deg;
                    json o = object("Cable" + std::to_string(c), mid, {0, 0, angle});
                    inactive(o);
                    add_box(o, {len, 0.06, 0.06}, {}, "Cable", false);
                    show_as(o, "tube");
                    add_child(cables, o);
                    // The three arrays are parallel: the same index gives a cable, the star key it
                    // waits for and the bridge part it belongs to.
                    cab.push_back("Cables/Cable" + std::to_string(c));
                    reqs.push_back(stars_key(loc.location, l.bridge, l.level));
                    gos.push_back("BridgeParts/Part" + std::to_string(l.spawn));
                    ++c;
                }
        }
    ce["Cabels"] = cab;
    ce["BridgePartsReqsForCabels"] = reqs;
    ce["BridgePartsGO"] = gos;
    add_component(cables, ce);
    return cables;
}

}  // namespace

json initializer(const std::string& scenery) {
    json init = object("Initializer");
    json bi = component("BB_Initializer");
    bi["templatesToInitialize"] = json::array({scenery});
    add_component(init, bi);
    return init;
}

std::string mission_scene(const Location& loc) {
    const Levels levels = lay_out_levels(loc);
    const std::vector<V3> spawns = spawn_places(loc, levels);
    check_reach(loc, levels, spawns);

    json doc = {{"objects", json::array()}};
    auto& objects = doc["objects"];
    objects.push_back(events_object());
    objects.push_back(scene_light(loc.stem == "bridge_winter"));
    objects.push_back(mission_manager(loc, levels, spawns.size()));
    objects.push_back(target_lists(loc, levels));
    json spawn_group = object("Spawns");
    for (std::size_t i = 0; i < spawns.size(); ++i) add_child(spawn_group, object("S" + std::to_string(i), spawns[i]));
    objects.push_back(spawn_group);
    if (loc.newer) {
        objects.push_back(bridge_parts(loc, levels, spawns.size()));
        objects.push_back(pre_placed_pieces(loc));
        objects.push_back(cables(loc, levels));
    }
    objects.push_back(initializer(loc.scenery));
    // The crane starts on the first spawn place, so a location needs a spawn_count of at least 1.
    objects.push_back(truck_crane(loc, spawns[0]));
    objects.push_back(mission_ui(loc, loc.newer ? 14 : 0));
    objects.push_back(controls_canvas(CraneKind::truck));
    return doc.dump(1) + "\n";
}

// Water and banks under each bridge, copied into the scene by BB_Initializer.
std::string scenery_template(const std::string& name, int bridges, double spacing, const std::string& water,
                             const std::string& ground, double x_lo, double x_hi) {
    json root = object(name);
    for (int b = 0; b < bridges; ++b) {
        // Same formula as bridge_z, so spacing has to equal the location's bridge_spacing for the
        // water to lie under its bridges.
        const double z = b * spacing;
        json w = object("Water" + std::to_string(b), {(x_lo + x_hi) / 2, -0.6, z});
        add_box(w, {x_hi - x_lo + 40, 0.2, 70}, {}, water, false);
        add_child(root, w);
        for (int side = 0; side < 2; ++side) {
            // Water reaches 20 past each end and a bank begins 14 past it, so they overlap by 6;
            // the bank's top at 0 stands above the water's at -0.5 and covers its edge.
            const double x = side ? x_hi + 26 : x_lo - 26;
            json g = object("Bank" + std::to_string(b) + (side ? "R" : "L"), {x, -0.5, z});
            add_box(g, {24, 1, 70}, {}, ground, false);
            add_child(root, g);
        }
        json road = object("Road" + std::to_string(b), {(x_lo + x_hi) / 2, -0.45, z - 12});
        add_box(road, {x_hi - x_lo + 40, 0.1, 8}, {}, ground, false);
        add_child(root, road);
    }
    return root.dump(1) + "\n";
}

}  // namespace scenegen::bridge
