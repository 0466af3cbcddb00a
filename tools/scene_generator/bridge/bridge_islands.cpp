#include "tools/scene_generator/bridge/bridge_scenes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace scenegen::bridge {
namespace {

using W = Work;

// ---------------------------------------------------------------------------------
// The islands: each bridge runs along world z over the sea, beside the tower crane's
// rails; the barge brings the pieces to the rails' other side. Level 4 of every bridge
// is a landing stage along x, laid from the barge by the derrick crane on its quay.

constexpr double sea_level = 10;
constexpr double island_spacing = 200;  // along world x
constexpr double bridge_beside_rails = 12;
constexpr double rail_back = 385, rail_front = 416;
constexpr double tower_hook_low = 13, tower_hook_high = 41;
constexpr double tower_top = 44;
constexpr double trolley_radius = 12;  // at the counter's start
// The trolley counter runs 0.7 out and 0.4 in at 10 units a unit.
constexpr double trolley_out = 7, trolley_in = 4;
constexpr double tower_start_hook = 30;
constexpr double piece_above_barge = 4;
// The derrick: hook 1 behind its origin on x (the manager stops it 1 past the target)
// and 11.5 ahead on -z, so one hook line crosses the barge's piece and the target.
constexpr double derek_hook_low = 10, derek_hook_high = 24.6;
constexpr V3 derek_hook_offset{-1, 2, -11.5};
constexpr double stage_z = 376, stage_bottom = 20, slab_width = 3, slab_depth = 8;
constexpr double barge_below_target = 10, barge_behind_target = 7;
constexpr int stage_slabs = 4;

double island_x(int b) { return b * island_spacing; }
double island_segment_z(int segment) { return 392 + segment * segment_length; }

// The pieces of one work turned to run along z beside the rails of bridge b.
std::vector<Piece> island_pieces(Work w, int b, int segment) {
    std::vector<Piece> out;
    for (const Piece& p : pieces_of(w, 0, 0, "SeaStone"))
        out.push_back({{island_x(b) + bridge_beside_rails + p.bottom.z, p.bottom.y + sea_level,
                        island_segment_z(segment) + p.bottom.x},
                       {p.size.z, p.size.y, p.size.x},
                       p.texture, p.model, p.model_count});
    return out;
}

std::vector<Piece> stage_pieces(int b) {
    std::vector<Piece> out;
    // Laid from the bridge's end outwards while the derrick backs towards it: highest x first.
    const double x0 = island_x(b) + bridge_beside_rails + 6 + stage_slabs * slab_width - slab_width / 2;
    for (int k = 0; k < stage_slabs; ++k)
        out.push_back({{x0 - k * slab_width, stage_bottom, stage_z}, {slab_width, 1, slab_depth}, "Planks", "", 0});
    return out;
}

void require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("bridge_islands: " + what);
}

// The tower crane on rails reaches a hook position when the trolley's run covers its
// distance from the rails' line at a crane position on the rails.
void check_tower_reach(V3 hook, double tower_x, const std::string& where) {
    const double dx = std::abs(hook.x - tower_x);
    require(dx >= trolley_radius - trolley_in + 0.3 && dx <= trolley_radius + trolley_out - 0.3,
            where + ": " + std::to_string(dx) + " from the rails, out of the trolley's run");
    require(hook.z >= rail_back + 0.3 && hook.z <= rail_front - 0.3, where + ": beyond the rails' ends");
    require(hook.y >= tower_hook_low + 0.2 && hook.y <= tower_hook_high - 0.2,
            where + ": hook height " + std::to_string(hook.y) + " out of the tower crane's range");
}

struct IslandLevel {
    int bridge, level;
    std::vector<Piece> pieces;
    V3 crane, barge;
    bool derek;
};

std::vector<IslandLevel> island_levels() {
    const std::vector<std::vector<Work>> works = {
        {W::piers, W::deck, W::piers, W::deck},
        {W::piers, W::deck, W::ribs, W::rails},
        {W::piers, W::deck, W::pylon, W::rails},
    };
    const int segments[3][4] = {{0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    std::vector<IslandLevel> out;
    for (int b = 0; b < 3; ++b) {
        for (int v = 0; v < 4; ++v) {
            IslandLevel l{b, v, island_pieces(works[static_cast<std::size_t>(b)][static_cast<std::size_t>(v)], b,
                                              segments[b][v]),
                          {}, {}, false};
            double lo = 1e9, hi = -1e9;
            for (const Piece& p : l.pieces) lo = std::min(lo, p.bottom.z), hi = std::max(hi, p.bottom.z);
            const double z = std::clamp((lo + hi) / 2, rail_back + 1, rail_front - 1);
            l.crane = {island_x(b), 0, z};
            l.barge = {island_x(b) - bridge_beside_rails, sea_level, z};
            out.push_back(l);
        }
        IslandLevel d{b, 4, stage_pieces(b), {}, {}, true};
        const Piece& first = d.pieces.front();
        // Two units of drive before the first slab.
        d.crane = {first.bottom.x + 1 + 2, stage_bottom, stage_z + slab_depth};
        d.barge = first.bottom + V3{0, -barge_below_target, -barge_behind_target};
        out.push_back(d);
    }

    for (const IslandLevel& l : out) {
        const std::string where = "bridge " + std::to_string(l.bridge) + " level " + std::to_string(l.level);
        double tallest = 0, highest_top = 0;
        for (const Piece& p : l.pieces) tallest = std::max(tallest, p.size.y), highest_top = std::max(highest_top, p.bottom.y + p.size.y);
        if (!l.derek) {
            for (const Piece& p : l.pieces) {
                // Picked up by its top from the barge; set down with half its height sunk,
                // hanging with its top at the hook.
                const V3 pick = l.barge + V3{0, piece_above_barge + p.size.y / 2 - 0.25, 0};
                check_tower_reach(pick, l.crane.x, where + " piece on the barge");
                const V3 set = p.bottom + V3{0, 1.5 * p.size.y, 0};
                check_tower_reach(set, l.crane.x, where + " piece set down");
            }
            // Carried over everything built.
            require(highest_top + tallest + 0.5 <= tower_hook_high - 1, where + ": no height left to carry over");
            continue;
        }
        // The derrick: every piece on the barge and its target on the hook's line, the
        // targets in the order it backs along x, the heights within the hook's range.
        const double hook_z = l.crane.z + derek_hook_offset.z;
        double last_x = l.crane.x + 1e-6;
        for (const Piece& p : l.pieces) {
            require(p.bottom.x + 1 < last_x, where + ": the derrick cannot back to a slab");
            last_x = p.bottom.x + 1;
            const double barge_z = p.bottom.z - barge_behind_target;
            require(std::abs(hook_z - p.bottom.z) < p.size.z / 2 - 0.2, where + ": target off the hook's line");
            require(std::abs(hook_z - barge_z) < p.size.z / 2 - 0.2, where + ": barge piece off the hook's line");
            const double pick = p.bottom.y - barge_below_target + piece_above_barge + p.size.y / 2 - 0.25;
            require(pick >= derek_hook_low + 0.2, where + ": the derrick's hook cannot reach down to the barge");
            // Lifted from below until its top passes the target's bottom.
            require(p.bottom.y + p.size.y + 0.5 <= derek_hook_high - 0.2, where + ": the derrick's hook cannot lift to the slab");
        }
    }
    return out;
}

json hook_object(const std::string& name, V3 local, V3 turn, const std::string& camera_mount) {
    json hook = hook_body(name, local, turn);
    json grab = component("BB_GrabPiece_Islands");
    grab["MM"] = "Mission";
    grab["CameraPlaceChildren"] = camera_mount;
    grab["BB_TCC"] = "Crane";
    grab["BB_DCC"] = "Derek";
    add_component(hook, grab);
    add_child(hook, object("CameraMount", {0, -3, 0}));
    return hook;
}

json tower_crane(V3 at) {
    json crane = object("Crane", at);
    json c = component("BB_TowerCraneControls");
    c["TowerBase"] = "Crane/Top";
    c["HookBase"] = "Crane/Top/Trolley";
    c["Hook"] = "Crane/Top/Trolley/Hook";
    add_component(crane, c);
    json bogie = object("Bogie", {0, 0.5, 0});
    add_box(bogie, {4, 1, 5}, {}, "TowerYellow", false);
    add_child(crane, bogie);
    json mast = object("Mast", {0, tower_top / 2, 0});
    add_box(mast, {1.6, tower_top, 1.6}, {}, "TowerYellow", false);
    show_as(mast, "lattice", static_cast<int>(tower_top / 1.6));
    add_child(crane, mast);

    json top = object("Top", {0, tower_top, 0});
    json jib = object("Jib", {7, 0.5, 0});
    add_box(jib, {30, 1, 1.2}, {}, "TowerYellow", false);
    show_as(jib, "lattice", 24);
    add_child(top, jib);
    json counter = object("Counterweight", {-6, 0, 0});
    add_box(counter, {2, 2, 2}, {}, "Concrete", false);
    add_child(top, counter);
    // The trolley's own -up runs out along the jib.
    json trolley = object("Trolley", {trolley_radius, -0.4, 0}, {0, 0, 90});
    add_box(trolley, {0.6, 1.2, 1.2}, {}, "Steel", false);
    const double drop = tower_top - 0.4 - tower_start_hook;
    add_child(trolley, hook_object("Hook", {-drop, 0, 0}, {0, 0, -90}, "Crane/Top/Trolley/Hook/CameraMount"));
    add_child(top, trolley);
    add_child(crane, top);

    // The first view looks down from the bridge's far end, past the quay that stands
    // before it on the near side; the mast is a short stroke between barge and bridge.
    add_views_and_camera(crane, {{{14, 40, 30}, {26, 36, -20}, {0, 60, 0}, {-30, 20, 20}}},
                         {{{45, 200, 0}, {25, -50, 0}, {85, 0, 0}, {15, 120, 0}}});
    return crane;
}

json derek_crane(V3 at) {
    json derek = object("Derek", at);
    inactive(derek);
    json c = component("BB_DerekCraneControls");
    json wheels = json::array();
    for (int i = 0; i < 4; ++i) wheels.push_back("Derek/Wheel" + std::to_string(i));
    c["Wheels"] = wheels;
    c["TracksRight"] = json::array({"Derek/TrackRight"});
    c["TracksLeft"] = json::array({"Derek/TrackLeft"});
    c["Hook"] = "Derek/Hook";
    c["x_limit_Max"] = at.x;
    c["x_limit_Min"] = at.x;
    add_component(derek, c);
    json body = object("Body", {0, 1.6, 0});
    add_box(body, {3, 1.6, 4}, {}, "DerekRed", false);
    add_child(derek, body);
    for (int i = 0; i < 4; ++i) {
        json w = object("Wheel" + std::to_string(i), {i < 2 ? -1.2 : 1.2, 0.5, i % 2 ? 1.4 : -1.4});
        add_box(w, {0.4, 1, 1}, {}, "Rubber", false);
        add_child(derek, w);
    }
    for (int side = 0; side < 2; ++side) {
        json t = object(side ? "TrackLeft" : "TrackRight", {side ? -1.7 : 1.7, 0.4, 0});
        add_box(t, {0.5, 0.8, 4.4}, {}, "Track", false);
        add_child(derek, t);
    }
    // The jib leans out over the water to the hook's line.
    const V3 tip = derek_hook_offset + V3{0, derek_hook_high - stage_bottom + 1.4, 0};
    json mast = object("Mast", {0, (tip.y + 2) / 2, 0});
    add_box(mast, {0.8, tip.y + 2 - 2, 0.8}, {}, "DerekRed", false);
    show_as(mast, "lattice", static_cast<int>(tip.y / 0.8));
    add_child(derek, mast);
    json jib = object("Jib", {tip.x / 2, tip.y, tip.z / 2});
    add_box(jib, {0.6, 0.6, std::abs(tip.z) + 1}, {}, "DerekRed", false);
    show_as(jib, "lattice", static_cast<int>((std::abs(tip.z) + 1) / 0.6));
    add_child(derek, jib);
    json rope = object("Rope", tip);
    json scaler = component("BB_DerekCraneTrosScaler");
    scaler["Hook"] = "Derek/Hook";
    scaler["multiplier"] = 1;
    add_component(rope, scaler);
    // A unit length down its own y, thin enough for the scaler's cross-section.
    add_box(rope, {0.08, 1, 0.08}, {0, -0.5, 0}, "Rope", false);
    show_as(rope, "tube");
    add_child(derek, rope);
    add_child(derek, hook_object("Hook", derek_hook_offset, {}, "Derek/Hook/CameraMount"));
    add_child(derek, object("CameraDefault", {14, 8, -8}, {20, -70, 0}));
    json views = object("Views");
    add_child(views, object("V0", {14, 8, -8}, {20, -70, 0}));
    add_child(views, object("V1", {-1, 6, -26}, {10, 0, 0}));
    add_child(derek, views);
    return derek;
}

json island_manager(const std::vector<IslandLevel>& levels) {
    json mission = object("Mission");
    json mm = component("BB_MissionManager_Islands");
    mm["RedTexture"] = "RedTexture";
    for (const IslandLevel& l : levels) {
        json refs = json::array();
        for (std::size_t i = 0; i < l.pieces.size(); ++i)
            refs.push_back("Lists/" + list_name(l.bridge, l.level) + "/P" + std::to_string(i));
        mm[field_name(l.bridge, l.level)] = refs;
    }
    json spawn_refs = json::array(), barge_refs = json::array();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        spawn_refs.push_back("Spawns/S" + std::to_string(i));
        barge_refs.push_back("BargePlaces/B" + std::to_string(i));
    }
    mm["CraneSpawnPoints"] = spawn_refs;
    mm["BargePlaces"] = barge_refs;
    mm["Crane"] = "Crane";
    mm["StrangeCrane"] = "Derek";
    mm["Barge"] = "Barge";
    mm["DerekCameraButton"] = "UI/DerekCameraButton";
    mm["TowerCraneJoystick"] = "Controls/SlewPad";
    mm["CameraDerekDefault"] = "Derek/CameraDefault";
    mm["Camer"] = "Crane/Main Camera";
    mm["BB_DCC"] = "Derek";
    mm["WinPanel"] = "UI/WinPanel";
    mm["GreetingsPanel"] = "UI/GreetingsPanel";
    add_component(mission, mm);
    return mission;
}

json island_lists(const std::vector<IslandLevel>& levels) {
    json lists = object("Lists");
    for (const IslandLevel& l : levels) {
        const V3 origin = l.pieces.front().bottom;
        json list = object(list_name(l.bridge, l.level), origin);
        for (std::size_t i = 0; i < l.pieces.size(); ++i) {
            json p = piece_object("P" + std::to_string(i), l.pieces[i], origin, 1.0, mesh_units, built_layer);
            add_child(list, inactive(p));
        }
        add_child(lists, list);
    }
    return lists;
}

json barge(V3 at) {
    json barge = object("Barge", at);
    json hull = object("Hull");
    add_box(hull, {6, 1.2, 10}, {}, "BargeHull", false);
    add_child(barge, hull);
    return barge;
}

// The mission's buttons and panels, with the derrick's camera button shown on its levels.
json island_ui() {
    Location loc;
    loc.manager = "BB_MissionManager_Islands";
    json ui = mission_ui(loc, 0);
    json derek_cam = button("DerekCameraButton", -150, -60, 80, 80,
                            {binding("UI/DerekCameraButton", "BB_CameraSwitcher", "Button_Camera")}, "ButtonCamera",
                            top_right);
    add_child(derek_cam, caption("Derek view", 16));
    json sw = component("BB_CameraSwitcher");
    sw["CameraPositions"] = json::array({"Derek/Views/V0", "Derek/Views/V1"});
    sw["Camer"] = "Crane/Main Camera";
    add_component(derek_cam, sw);
    inactive(derek_cam);  // shown on the derrick's levels
    add_child(ui, derek_cam);
    return ui;
}

}  // namespace

std::vector<int> islands_level_counts() {
    std::vector<int> counts;
    for (const IslandLevel& l : island_levels()) {
        if (static_cast<std::size_t>(l.bridge) >= counts.size()) counts.resize(static_cast<std::size_t>(l.bridge) + 1);
        ++counts[static_cast<std::size_t>(l.bridge)];
    }
    return counts;
}

std::string islands_scene() {
    const std::vector<IslandLevel> levels = island_levels();
    json doc = {{"objects", json::array()}};
    auto& objects = doc["objects"];
    objects.push_back(events_object());
    objects.push_back(scene_light(false));
    objects.push_back(island_manager(levels));
    objects.push_back(island_lists(levels));

    json spawns = object("Spawns"), barges = object("BargePlaces");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        add_child(spawns, object("S" + std::to_string(i), levels[i].crane));
        add_child(barges, object("B" + std::to_string(i), levels[i].barge));
    }
    objects.push_back(spawns);
    objects.push_back(barges);
    objects.push_back(initializer("bridge_scenery_islands"));
    objects.push_back(barge(levels.front().barge));
    objects.push_back(tower_crane(levels.front().crane));
    objects.push_back(derek_crane(levels[4].crane));
    objects.push_back(island_ui());
    objects.push_back(controls_canvas(CraneKind::tower_and_derrick));
    return doc.dump(1) + "\n";
}

// Sea, islands at the bridges' ends, the tower crane's rails and the derrick's quay.
std::string islands_scenery() {
    json root = object("bridge_scenery_islands");
    for (int b = 0; b < 3; ++b) {
        const double x = island_x(b);
        const std::string n = std::to_string(b);
        json sea = object("Sea" + n, {x, sea_level - 0.1, 400});
        add_box(sea, {120, 0.2, 140}, {}, "SeaWater", false);
        add_child(root, sea);
        for (int end = 0; end < 2; ++end) {
            json isle = object("Island" + n + (end ? "N" : "S"), {x + 6, sea_level + 1.5, end ? 432.0 : 366.0});
            add_box(isle, {60, 3, 30}, {}, "Sand", false);
            add_child(root, isle);
        }
        for (double side : {-1.5, 1.5}) {
            json rail = object("Rail" + n + (side < 0 ? "L" : "R"), {x + side, 0.1, (rail_back + rail_front) / 2});
            add_box(rail, {0.3, 0.2, rail_front - rail_back + 6}, {}, "Steel", false);
            add_child(root, rail);
        }
        json track = object("RailBed" + n, {x, -0.5, (rail_back + rail_front) / 2});
        add_box(track, {6, 1, rail_front - rail_back + 8}, {}, "Concrete", false);
        add_child(root, track);
        const double qx = x + bridge_beside_rails + 6 + stage_slabs * slab_width / 2;
        json quay = object("Quay" + n, {qx, (stage_bottom + sea_level) / 2 - 1, stage_z + slab_depth});
        add_box(quay, {stage_slabs * slab_width + 14, stage_bottom - sea_level + 2, 6}, {}, "Concrete", false);
        add_child(root, quay);
        for (int k = 0; k <= stage_slabs; ++k) {
            json post = object("StagePost" + n + "_" + std::to_string(k),
                               {qx - stage_slabs * slab_width / 2 + k * slab_width, (stage_bottom + sea_level) / 2 - 1, stage_z - 2});
            add_box(post, {0.6, stage_bottom - sea_level + 2, 0.6}, {}, "Concrete", false);
            add_child(root, post);
        }
    }
    return root.dump(1) + "\n";
}

}  // namespace scenegen::bridge
