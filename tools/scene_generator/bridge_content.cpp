/*
 * Turns tables of bridges and levels into the bridge game's JSON files, returned by bridge_files
 * as a map from relative path to text. A Location lists work per level; pieces_of makes boxes from
 * it, mission_scene or island_levels places the crane beside them and tests its reach, and only
 * then is the scene written. A piece that cannot be picked up or set down throws
 * std::runtime_error, so a bad layout yields no files. Scene objects refer to each other by
 * slash-separated paths of names, so a name built in one function must match the strings written
 * in others.
 */
#include "tools/scene_generator/bridge_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "tools/scene_generator/scene_json.h"

namespace scenegen {
namespace {

// Box meshes are built at world size divided by this and shown at this scale. A pier 3 units high
// becomes a mesh 400 high, and 400 * 0.0075 gives 3 again.
constexpr double mesh_units = 0.0075;  // world units per mesh unit
constexpr double deg = 3.14159265358979323846 / 180.0;
// The same number is the key "13" in the layer table that profile writes, so change both together.
constexpr int built_layer = 13;

// ---------------------------------------------------------------------------------
// Bridges: each level is one kind of work on one segment of its bridge. Segments are
// 16 units long along world x; the bridge's centre line runs at z = bridge_z.

struct Piece {
    V3 bottom;  // world position of the bottom centre
    V3 size;    // world units
    std::string texture;
    std::string model;  // the renderer's model for its kind of work; empty: a plain box
    // Handed to show_as together with the model; piece_object uses neither when the model is
    // empty.
    int model_count = 0;
};

enum class Work { piers, deck, rails, ribs, truss, pylon };

// One playable level. Its place in BridgePlan::levels is its level number, which goes into list
// names, star keys and the spawn functions, so reordering a plan renumbers all of these.
struct LevelPlan {
    Work work;
    int segment;
};

constexpr double segment_length = 16;
// Two tiers of piers 3 high reach 6 and the deck adds 1, which gives 7. Rails, ribs, trusses and
// pylons stand on this height, so it must follow any change to the pier or deck sizes in
// pieces_of.
constexpr double deck_top = 7;

// Lists the boxes of one segment's work around the centre (cx, zb), in world units with y at each
// box's bottom. The order is part of the result: index i becomes object P<i>, the first piece
// gives the level list's origin and a pylon's last piece carries the cables. Every kind yields at
// least two pieces, which the callers' front() and back() rely on. Only piers and pylons use the
// stone texture.
std::vector<Piece> pieces_of(Work w, double cx, double zb, const std::string& stone) {
    std::vector<Piece> out;
    switch (w) {
        case Work::piers:
            // The height is the outer loop, so both lower piers come before the two that stand on
            // them.
            for (double y : {0.0, 3.0})
                for (double side : {-4.0, 4.0}) out.push_back({{cx + side, y, zb}, {2, 3, 2}, stone, "pier"});
            break;
        case Work::deck:
            // Slabs 8 long centred 4 to either side of cx fill the 16 of a segment without a gap,
            // and meet the slabs of the next segment.
            for (double side : {-4.0, 4.0}) out.push_back({{cx + side, 6, zb}, {8, 1, 6}, "Asphalt", "deck", 4});
            break;
        case Work::rails:
            // The deck is 6 wide, so its edge is 3 from the centre line; a rail 0.3 thick at 2.75
            // ends at 2.9 and stays on it.
            for (double side : {-2.75, 2.75}) out.push_back({{cx, deck_top, zb + side}, {16, 0.8, 0.3}, "Steel", "lattice", 16});
            break;
        case Work::ribs:
            for (int k = -2; k <= 2; ++k) {
                // A parabola over the five ribs: k = 0 gives 1 + 4 = 5, k = 1 or -1 gives 1 + 4 *
                // 0.84 = 4.36, and k = 2 or -2 gives 1 + 4 * 0.36 = 2.44. Dividing by 2.5 and not
                // 2 keeps the outer ribs taller than 1.
                const double rise = 1 + 4 * (1 - (k / 2.5) * (k / 2.5));
                out.push_back({{cx + 3 * k, deck_top, zb - 2.6}, {0.8, rise, 0.8}, "Steel", "lattice"});
            }
            break;
        case Work::truss:
            for (double x : {-6.0, -2.0, 2.0, 6.0})
                out.push_back({{cx + x, deck_top, zb - 2.6}, {0.5, 3, 0.5}, "Steel", "lattice", 4});
            // The beam lies on the four posts, which are 3 high, so it comes after them and starts
            // at deck_top + 3.
            out.push_back({{cx, deck_top + 3, zb - 2.6}, {16, 0.6, 0.6}, "Steel", "lattice", 16});
            break;
        case Work::pylon:
            // Blocks 4 high with bottoms at 7, 11 and 15, so the top is at 19. They must stay in
            // rising order, because mission_scene takes the last one as the place where the cables
            // start.
            for (double y : {0.0, 4.0, 8.0}) out.push_back({{cx, deck_top + y, zb}, {2, 4, 2}, stone, "pier"});
            break;
    }
    return out;
}

struct BridgePlan {
    std::vector<LevelPlan> levels;
};

// ---------------------------------------------------------------------------------
// The truck-mounted crane: a truck whose slewing base stands 6 behind its origin, an arm
// of 28 luffing from 5 to 80 degrees, a hook on a rope of 2 to 35 below the arm's tip.

constexpr V3 truck_base_offset{0, 2.5, -6};
// With the base offset's 2.5 this puts the arm's pivot 3.5 above the truck's origin.
constexpr double truck_pivot_up = 1;
constexpr double truck_arm = 28;
constexpr double truck_start_luff = 10;  // the arm behaviour counts from 10
constexpr double truck_start_rope = 6;
constexpr double rope_min = 2, rope_max = 35;

// The tip at the start, relative to the truck's origin (the arm points along +z).
V3 truck_tip_start() {
    // The pivot plus the arm's vertical and forward parts at 10 degrees: y = 3.5 + 28 * sin 10 =
    // 8.36 and z = -6 + 28 * cos 10 = 21.57. truck_crane hangs the hook from this point, so it
    // must agree with the turn given to the Arm object.
    return truck_base_offset + V3{0, truck_pivot_up, 0} +
           V3{0, truck_arm * std::sin(truck_start_luff * deg), truck_arm * std::cos(truck_start_luff * deg)};
}

// How a grabbed piece hangs, which differs between the grab classes. The function must be set
// before mission_scene runs, since calling an empty std::function throws.
struct Hanging {
    // Height of the hook above the bottom of a piece of height h that it carries.
    std::function<double(double h)> hook_above_bottom;
};

// Throws when a piece cannot be set down by the truck crane standing at `crane`.
void check_truck_reach(const Piece& p, V3 crane, const Hanging& hang, const std::string& where) {
    // The slewing axis and not the truck's origin is the centre of the arm's circle; it lies 6
    // further back on z.
    const V3 axis = crane + truck_base_offset;
    const double r = std::hypot(p.bottom.x - axis.x, p.bottom.z - axis.z);
    // Between about 5.36 and 27.39: the radii at 80 and 5 degrees, each drawn in by half a unit so
    // that no piece needs the arm at its very limit. The upper bound also keeps the square root
    // below from getting a negative number.
    const double r_min = truck_arm * std::cos(80 * deg) + 0.5, r_max = truck_arm * std::cos(5 * deg) - 0.5;
    if (r < r_min || r > r_max)
        throw std::runtime_error(where + ": piece at radius " + std::to_string(r) + " out of the arm's reach");
    // At radius r the arm of 28 is the long side of a right triangle, so the tip is sqrt(28 * 28 -
    // r * r) above the pivot. For a pier 4 to the side and 16 ahead of the axis, r is 16.49 and
    // the tip stands at 3.5 + 22.63 = 26.13.
    const double tip = axis.y + truck_pivot_up + std::sqrt(truck_arm * truck_arm - r * r);
    // Set down with half the piece's height sunk into its place.
    const double hook = p.bottom.y + 0.5 * p.size.y + hang.hook_above_bottom(p.size.y);
    // The rope must be between 2 and 35 long, with 0.3 kept in hand at both ends. With the tip at
    // 26.13 the hook may be from -8.57 to 23.83; an upper pier, hung with its top at the hook,
    // needs 3 + 1.5 + 3 = 7.5 and passes.
    if (hook > tip - rope_min - 0.3 || hook < tip - rope_max + 0.3)
        throw std::runtime_error(where + ": hook height " + std::to_string(hook) + " out of the rope's range below " +
                                 std::to_string(tip));
}

// ---------------------------------------------------------------------------------
// A location's mission scene.

struct Location {
    // Also names the location in error messages, and the exact value "bridge_winter" selects the
    // winter light in mission_scene, so renaming that scene changes its look.
    std::string stem;        // scene file stem
    std::string manager;     // mission manager class
    std::string grab;        // the hook's grab class
    int location = 0;        // digit of its progress keys
    std::vector<BridgePlan> bridges;
    // Spawn place index of (bridge, level).
    std::function<int(int, int)> spawn;
    // Must be greater than every index that spawn returns, because mission_scene sizes its vector
    // by this and then indexes it without a bounds check.
    int spawn_count = 0;
    bool newer = false;            // BB_MissionManagerNew: scaled lists, tutors, parts, shower
    double bridge_spacing = 120;   // along world z
    // The texture that pieces_of gives to piers and pylons, and mission_scene to the abutments.
    std::string stone = "Stone";
    std::string scenery;           // template stem for BB_Initializer
    // Has no default that works: every location sets it and free_piece_bottom before its scene is
    // built.
    Hanging hang;
    // Where the free piece appears relative to the crane's origin, for a piece of height h.
    std::function<V3(double h)> free_piece_bottom;
    // Written as empty arrays after the levels' own lists, so a name here that a level also uses
    // would replace that level's list with an empty one.
    std::vector<std::string> declared_unused;  // lists declared but selected by no level
    // The manager's field that holds the list of (bridge, level).
    std::function<std::string(int, int)> list_field;
};

double segment_x(int segment) { return segment * segment_length; }
// Bridges lie side by side along z: with the default spacing bridge 2 is at z = 240.
double bridge_z(const Location& loc, int b) { return b * loc.bridge_spacing; }

// Names the scene object under Lists, as in "Lists/M0_1/P0", while field_name below names the
// manager's field that holds those paths. The two prefixes are not interchangeable.
std::string list_name(int b, int v) { return "M" + std::to_string(b) + "_" + std::to_string(v); }
std::string field_name(int b, int v) { return "Mission_" + std::to_string(b) + "_" + std::to_string(v); }
// Location, bridge and level in that order: stars_key(0, 3, 4) is "LevelStars0_3_4". The bridge
// parts and the cables are tied to levels by these keys.
std::string stars_key(int location, int b, int v) {
    return "LevelStars" + std::to_string(location) + "_" + std::to_string(b) + "_" + std::to_string(v);
}

// Builds a piece for either way of scaling. parent_scale * own_scale must equal mesh_units,
// because the mesh is already divided by it: the newer manager's lists pass mesh_units and 1,
// everything else passes 1 and mesh_units. The offset from the parent is divided by parent_scale,
// so 8 units become about 1067 under a scaled list.
json piece_object(const std::string& name, const Piece& p, V3 parent_origin, double parent_scale, double own_scale,
                  int layer) {
    // Positions are in the parent's units; the mesh is in mesh units, origin at its bottom.
    json o = object(name, (p.bottom - parent_origin) * (1.0 / parent_scale));
    // Layer 0 leaves the key out of the object.
    if (layer) o["layer"] = layer;
    if (own_scale != 1) o["scale"] = vec({own_scale, own_scale, own_scale});
    const V3 mesh = p.size * (1.0 / mesh_units);
    add_box(o, mesh, {0, mesh.y / 2, 0}, p.texture);
    // Pieces with no model, such as the landing stage's planks, keep the plain box.
    if (!p.model.empty()) show_as(o, p.model, p.model_count);
    return o;
}

// Viewpoints ride with the crane; the first is where the main camera starts.
void add_views_and_camera(json& crane, const std::array<V3, 4>& view_at, const std::array<V3, 4>& view_turn) {
    json views = object("Views");
    // The names V0 to V3 are the ones that mission_ui lists as Crane/Views/V0 to V3 for the camera
    // button.
    for (int i = 0; i < 4; ++i) add_child(views, object("V" + std::to_string(i), view_at[i], view_turn[i]));
    add_child(crane, views);
    // A direct child of the crane, since the camera switchers and the islands' manager look for it
    // at "Crane/Main Camera".
    json camera = object("Main Camera", view_at[0], view_turn[0]);
    camera["tag"] = "MainCamera";
    json cam = component("Camera");
    cam["main"] = true;
    add_component(camera, cam);
    add_child(crane, camera);
}

// The scene's sun and sky, and the target's glow (the managers mark it with RedTexture).
json scene_light(bool winter) {
    json o = object("Light");
    json l = component("SceneLighting");
    // Must be the name that the managers receive in their RedTexture field; with a different name
    // the target would no longer be the surface that glows.
    l["highlight_texture"] = "RedTexture";
    // Shade kept open, so the models' undersides still read on a small screen.
    l["sky_ambient"] = vec({0.54, 0.60, 0.68});
    l["ground_ambient"] = vec({0.38, 0.35, 0.31});
    l["shadow_strength"] = 0.45;
    // The three colours are written for winter only; for the other locations the keys are absent
    // from the component.
    if (winter) {
        l["sun_colour"] = vec({0.95, 0.96, 1.0});
        l["sky_colour"] = vec({0.66, 0.78, 0.92});
        l["fog_colour"] = vec({0.80, 0.85, 0.92});
    }
    add_component(o, l);
    return o;
}

// A crane's hook: a steel block moved by its crane, with the trigger that finds pieces.
json hook_body(const std::string& name, V3 local, V3 turn = {}) {
    json hook = object(name, local, turn);
    add_box(hook, {0.8, 0.6, 0.8}, {}, "Steel", false);
    show_as(hook, "hook_block");
    json body = component("PhysicsBody");
    // The crane's scripts set the hook's position, so the body must not fall or be pushed by the
    // physics.
    body["kinematic"] = true;
    body["use_gravity"] = false;
    add_component(hook, body);
    json trigger = component("CollisionBox");
    // The trigger is 0.2 taller than the block, so it meets a piece slightly before the visible
    // steel does.
    trigger["size"] = vec({0.8, 0.8, 0.8});
    trigger["trigger"] = true;
    add_component(hook, trigger);
    return hook;
}

// Builds the whole truck crane at a spawn place. The scripts on it receive paths counted from the
// scene's root, so "Crane", "Base", "Arm", "Tip" and "Hook" are fixed names and the nesting Base,
// Arm, Tip must stay. Of the location only the grab class is read.
json truck_crane(const Location& loc, V3 at) {
    json crane = object("Crane", at);
    json rot = component("BB_CarCraneRotation");
    rot["BaseOfCrane"] = "Crane/Base";
    rot["ArmOfCrane"] = "Crane/Base/Arm";
    add_component(crane, rot);

    json body = object("Body", {0, 1.2, 0});
    add_box(body, {2.6, 2.4, 9}, {}, "TruckYellow", false);
    show_as(body, "truck", 3);
    add_child(crane, body);
    json cab = object("Cab", {0, 2.9, 3.3});
    add_box(cab, {2.4, 1.6, 1.8}, {}, "TruckYellow", false);
    add_child(crane, cab);

    json base = object("Base", truck_base_offset);
    add_box(base, {2.2, 1, 2.2}, {0, 0.5, 0}, "Steel", false);
    // The arm's own up axis is the luffing axis (world -x when it points along +z).
    json arm = object("Arm", {0, truck_pivot_up, 0}, {-truck_start_luff, 0, 90});
    // Centred half an arm's length ahead, so the boom runs from the pivot to the tip.
    json boom = object("Boom", {0, 0, truck_arm / 2});
    add_box(boom, {0.8, 0.8, truck_arm}, {}, "TruckYellow", false);
    show_as(boom, "telescopic", 4);
    add_child(arm, boom);
    json tip = object("Tip", {0, 0, truck_arm});
    json rope = object("Rope", {}, {90 - truck_start_luff, 0, 0});
    json scaler = component("BB_TrosScaler");
    scaler["Hook"] = "Crane/Hook";
    // The rope's box is 4 long and the multiplier 0.25, a product of 1. The derrick's rope keeps
    // the same product with a box of 1 and a multiplier of 1, so change the length and the
    // multiplier together.
    scaler["multiplier"] = 0.25;
    add_component(rope, scaler);
    // Centred at 2 with a length of 4, the box begins at the rope's own origin and so stretches
    // away from the tip when it is scaled.
    add_box(rope, {0.12, 0.12, 4}, {0, 0, 2}, "Rope", false);
    show_as(rope, "tube");
    add_child(tip, rope);
    add_child(arm, tip);
    add_child(base, arm);
    add_child(crane, base);

    // The hook is a child of the crane and not of the arm, so its start is given in the crane's
    // own space: 6 below the starting tip, at y = 2.36 and z = 21.57.
    json hook = hook_body("Hook", truck_tip_start() - V3{0, truck_start_rope, 0});
    json hp = component("BB_HookPosition");
    hp["CopySource"] = "Crane/Base/Arm/Tip";
    // The same constants that check_truck_reach uses, so the layout is tested against the limits
    // that the game will apply.
    hp["DistanceLimitMax"] = rope_max;
    hp["DistanceLimitMin"] = rope_min;
    add_component(hook, hp);
    json grab = component(loc.grab);
    grab["MM"] = "Mission";
    grab["BBH"] = "Crane/Hook";
    add_component(hook, grab);
    add_child(crane, hook);

    add_views_and_camera(crane, {{{-14, 16, -18}, {14, 16, -18}, {0, 30, 4}, {-22, 6, 10}}},
                         {{{25, 35, 0}, {25, -35, 0}, {80, 0, 0}, {5, 70, 0}}});
    return crane;
}

json controls_canvas() {
    // The 5 is lower than the mission UI's 10, which puts these controls under its panels, the win
    // panel among them.
    json c = canvas("Controls", 5);
    json pad = panel("SlewPad", 150, 150, 220, 220, "JoystickBack");
    json pad_words = label("SlewPadLabel", "Drag to move the crane", 150, 285, 280, 36, 22);
    add_child(c, let_pointer_through(pad_words));
    json knob = object("Knob");
    json kr = component("RectBox");
    kr["size"] = vec2(90, 90);
    add_component(knob, kr);
    json ki = component("Image");
    ki["sprite"] = "JoystickKnob";
    add_component(knob, ki);
    json joy = component("OnScreenJoystick");
    joy["horizontal_axis"] = "Horizontal2";
    joy["vertical_axis"] = "Vertical2";
    joy["radius"] = 80;
    add_component(knob, joy);
    add_child(pad, knob);
    add_child(c, pad);
    // One button that drives an axis while it is held. The name serves twice: as the object's name
    // and, after "Button", as the sprite's name.
    struct Hold {
        const char* name;
        const char* axis;
        double value, x, y;
        const char* words;
    };
    // From the bottom-right corner: at 1280 wide these are 1160, 1040 and 920.
    for (const Hold& h : {Hold{"HookUp", "VerticalHookPosition", 1, -120, 260, "Hook up"},
                          Hold{"HookDown", "VerticalHookPosition", -1, -120, 140, "Hook down"},
                          Hold{"MoveForward", "Moving", 1, -240, 200, "Forward"},
                          Hold{"MoveBack", "Moving", -1, -360, 200, "Back"}}) {
        json b = panel(h.name, h.x, h.y, 100, 100, std::string("Button") + h.name, bottom_right);
        add_child(b, caption(h.words, 18));
        json hb = component("HoldButton");
        hb["axis"] = h.axis;
        // Buttons come in pairs on one axis with opposite values: "Hook up" gives 1 and "Hook
        // down" gives -1 on VerticalHookPosition.
        hb["value"] = h.value;
        add_component(b, hb);
        add_child(c, b);
    }
    return c;
}

// Builds the mission's buttons and panels. A positive tutor_count makes that many tutor panels,
// and 0 makes a single greeting panel instead, so the caller must wire its manager to the same
// choice. Only loc.manager is read, which lets islands_scene pass a Location with nothing else
// filled in.
json mission_ui(const Location& loc, int tutor_count) {
    json ui = canvas("UI", 10);
    // Every mission button calls the manager component on the object named "Mission"; the class in
    // the binding must be the one that the scene puts there.
    auto mm = [&](const char* op) { return binding("Mission", loc.manager, op); };
    add_child(ui, with_caption(button("Start", 0, 0, 220, 90, {mm("ButtonStartPressed")}, "ButtonStart", centre),
                               "Start", 36));
    add_child(ui, with_caption(button("Pause", 60, -60, 80, 80, {mm("PausePressed")}, "ButtonPause", top_left),
                               "Pause", 20));
    add_child(ui, with_caption(button("Restart", 150, -60, 80, 80, {mm("RestartLevel")}, "ButtonRestart", top_left),
                               "Restart", 20));
    add_child(ui, with_caption(button("Menu", 240, -60, 80, 80, {mm("ButtonBackToMenu")}, "ButtonMenu", top_left),
                               "Menu", 20));
    // The binding's path is the button itself, because the switcher that it calls is added to this
    // same object a few lines below.
    json cam = button("CameraButton", -60, -60, 80, 80,
                      {binding("UI/CameraButton", "BB_CameraSwitcher", "Button_Camera")}, "ButtonCamera", top_right);
    add_child(cam, caption("Camera", 20));
    json sw = component("BB_CameraSwitcher");
    // The order here is the order of the crane's viewpoints, and V0 is where the camera already
    // stands at the start.
    sw["CameraPositions"] = json::array({"Crane/Views/V0", "Crane/Views/V1", "Crane/Views/V2", "Crane/Views/V3"});
    sw["Camer"] = "Crane/Main Camera";
    add_component(cam, sw);
    add_child(ui, cam);

    if (tutor_count > 0) {
        json tutors = object("Tutors");
        for (int k = 0; k < tutor_count; ++k) {
            const std::string path = "UI/Tutors/Tutor" + std::to_string(k);
            json t = panel("Tutor" + std::to_string(k), 0, 160, 700, 200, "TutorBack", centre);
            // All tutors begin hidden at the same place on the screen; the manager holds their
            // paths and can show the one it needs.
            inactive(t);
            const char* lines[] = {"Touch the piece with the hook to pick it up.",
                                   "Carry the piece to the red place and lower it."};
            json ts = component("TutorShow");
            ts["messages"] = json::array();
            // Both messages share one position and start hidden. TutorShow receives their paths in
            // this order, and the Ok button calls its Show.
            for (int m = 0; m < 2; ++m) {
                json msg = label("Message" + std::to_string(m), lines[m], 0, 30, 660, 110, 28, centre);
                inactive(msg);
                ts["messages"].push_back(path + "/Message" + std::to_string(m));
                add_child(t, msg);
            }
            // Refers to the canvas that controls_canvas builds, so that name must stay "Controls".
            ts["controls"] = json::array({"Controls"});
            add_component(t, ts);
            add_child(t, with_caption(button("Ok", 0, -60, 160, 56, {binding(path, "TutorShow", "Show")}, "ButtonOk",
                                             centre),
                                      "Ok"));
            add_child(tutors, t);
        }
        add_child(ui, tutors);
    } else {
        json g = panel("GreetingsPanel", 0, 40, 700, 300, "GreetingsBack", centre);
        inactive(g);
        add_child(g, label("Text", "Carry the piece to the red place", 0, 50, 660, 140, 32, centre));
        add_child(g, with_caption(button("Ok", 0, -90, 160, 60, {mm("ButtonStartPressed")}, "ButtonOk", centre), "Ok"));
        add_child(ui, g);
    }

    // Hidden until the manager shows it through the path "UI/WinPanel", which both kinds of
    // mission scene write.
    json win = panel("WinPanel", 0, 0, 640, 420, "WinBack", centre);
    inactive(win);
    add_child(win, label("Title", "Level complete!", 0, 130, 600, 80, 44, centre));
    add_child(win, panel("Stars", 0, 30, 300, 90, "Stars3", centre));
    // Next has an operation of its own, while the other two buttons call the same ones as Restart
    // and Menu in the top row.
    add_child(win, with_caption(button("Next", 0, -100, 220, 80, {mm("ButtonWinNext")}, "ButtonNext", centre), "Next", 32));
    add_child(win, with_caption(button("WinRestart", -190, -100, 100, 80, {mm("RestartLevel")}, "ButtonRestart", centre),
                                "Restart", 20));
    add_child(win, with_caption(button("WinMenu", 190, -100, 100, 80, {mm("ButtonBackToMenu")}, "ButtonMenu", centre),
                                "Menu", 20));
    add_child(ui, win);
    return ui;
}

json events_object() {
    json e = object("EventSystem");
    add_component(e, component("EventDispatcher"));
    return e;
}

// A level of the plan with its pieces worked out in world space. The bridge and level numbers are
// stored with it because the later loops need them for names and keys.
struct LevelData {
    int bridge, level, spawn;
    std::vector<Piece> pieces;
};

// Makes one truck-crane scene in three steps: work out every level's pieces, derive the spawn
// places from them and test the reach, then write the objects. The tests come before any JSON is
// made, so an unreachable piece throws with the bridge and level in its message. loc.newer decides
// between two wirings of the manager, and adds the bridge parts, the abutments and the cables.
std::string mission_scene(const Location& loc) {
    // Lay the levels out.
    std::vector<std::vector<LevelData>> levels(loc.bridges.size());
    for (std::size_t b = 0; b < loc.bridges.size(); ++b)
        for (std::size_t v = 0; v < loc.bridges[b].levels.size(); ++v) {
            const LevelPlan& lp = loc.bridges[b].levels[v];
            levels[b].push_back({static_cast<int>(b), static_cast<int>(v),
                                 loc.spawn(static_cast<int>(b), static_cast<int>(v)),
                                 pieces_of(lp.work, segment_x(lp.segment), bridge_z(loc, static_cast<int>(b)), loc.stone)});
        }

    // A spawn place stands beside the middle of the segments of its levels.
    std::vector<V3> spawns(static_cast<std::size_t>(loc.spawn_count));
    std::vector<bool> used(spawns.size(), false);
    // For each place the x of all its levels' segments is averaged. Place 7 of the base location
    // serves three levels on segment 1 of bridge 2, so it lands at x = 16 and z = 240 - 10 = 230.
    for (std::size_t i = 0; i < spawns.size(); ++i) {
        double sx = 0;
        int n = 0;
        double z = 0;
        for (const auto& bl : levels)
            for (const auto& l : bl)
                if (l.spawn == static_cast<int>(i)) {
                    sx += segment_x(loc.bridges[static_cast<std::size_t>(l.bridge)].levels[static_cast<std::size_t>(l.level)].segment);
                    // The last level found sets z, so all levels that share a spawn place must
                    // belong to the same bridge.
                    z = bridge_z(loc, l.bridge);
                    ++n;
                }
        if (n) {
            // The truck stands 10 before the centre line and its slewing axis 6 further back, so a
            // piece straight ahead on the line is at radius 16, well inside the arm's range.
            spawns[i] = {sx / n, 0, z - 10};
            used[i] = true;
        } else {
            // A place that no level uses repeats the one before it, so the manager's array has no
            // holes. In the base location these are 2, 5, 8 to 13 and 18.
            spawns[i] = i ? spawns[i - 1] : V3{0, 0, -10};
        }
    }
    for (const auto& bl : levels)
        for (const auto& l : bl)
            for (const Piece& p : l.pieces)
                check_truck_reach(p, spawns[static_cast<std::size_t>(l.spawn)], loc.hang,
                                  loc.stem + " bridge " + std::to_string(l.bridge) + " level " + std::to_string(l.level));
    // Free pieces must be reachable from every spawn place too.
    for (const auto& bl : levels)
        for (const auto& l : bl)
            for (const Piece& p : l.pieces) {
                // The same test is run on the piece where it first appears, since a piece that can
                // be set down but not picked up would block the level.
                Piece free = p;
                free.bottom = spawns[static_cast<std::size_t>(l.spawn)] + loc.free_piece_bottom(p.size.y);
                // check_truck_reach adds half the height for the sunken place, so another half
                // puts the hook at the top: for a pier appearing at 18 that is 18 + 1.5 + 1.5 =
                // 21.
                Hanging grab{[](double h) { return 0.5 * h; }};  // the hook comes down onto its top
                check_truck_reach(free, spawns[static_cast<std::size_t>(l.spawn)], grab, loc.stem + " free piece");
            }

    json doc = {{"objects", json::array()}};
    auto& objects = doc["objects"];
    objects.push_back(events_object());
    objects.push_back(scene_light(loc.stem == "bridge_winter"));

    // Mission manager.
    json mission = object("Mission");
    json mm = component(loc.manager);
    mm["RedTexture"] = "RedTexture";
    for (const auto& bl : levels)
        for (const auto& l : bl) {
            json refs = json::array();
            // The index order of the pieces is kept, so entry i of the manager's list is the
            // object P<i> made further down.
            for (std::size_t i = 0; i < l.pieces.size(); ++i)
                refs.push_back("Lists/" + list_name(l.bridge, l.level) + "/P" + std::to_string(i));
            // Without a list_field the level goes into the regular Mission_<bridge>_<level>.
            mm[loc.list_field ? loc.list_field(l.bridge, l.level) : field_name(l.bridge, l.level)] = refs;
        }
    for (const auto& name : loc.declared_unused) mm[name] = json::array();
    json spawn_refs = json::array();
    for (std::size_t i = 0; i < spawns.size(); ++i) spawn_refs.push_back("Spawns/S" + std::to_string(i));
    mm["CraneSpawnPoints"] = spawn_refs;
    mm["Crane"] = "Crane";
    // The newer manager takes tutor panels and the others a greeting. The 14 here must match the
    // 14 passed to mission_ui at the end, or the paths would point at panels that were not built.
    if (loc.newer) {
        json tutors = json::array();
        for (int k = 0; k < 14; ++k) tutors.push_back("UI/Tutors/Tutor" + std::to_string(k));
        mm["TutorsPanel"] = tutors;
    } else {
        mm["GreetingsPanel"] = "UI/GreetingsPanel";
    }
    mm["WinPanel"] = "UI/WinPanel";
    add_component(mission, mm);
    objects.push_back(mission);

    // Target lists: one parent per level; its pieces wait inactive until their level is
    // played or shown built.
    // The newer manager scales the free piece from the list's parent, so its lists carry
    // the mesh scale; the others keep it on each piece.
    json lists = object("Lists");
    for (const auto& bl : levels)
        for (const auto& l : bl) {
            // The list stands at its first piece's place, so P0 has a zero offset and the others
            // are placed relative to it.
            const V3 origin = l.pieces.front().bottom;
            json list = object(list_name(l.bridge, l.level), origin);
            // One of the two scales is mesh_units and the other 1, which keeps the world size the
            // same for both kinds of manager.
            const double parent_scale = loc.newer ? mesh_units : 1.0;
            if (loc.newer) list["scale"] = vec({mesh_units, mesh_units, mesh_units});
            for (std::size_t i = 0; i < l.pieces.size(); ++i) {
                json p = piece_object("P" + std::to_string(i), l.pieces[i], origin, parent_scale,
                                      loc.newer ? 1.0 : mesh_units, built_layer);
                add_child(list, inactive(p));
            }
            add_child(lists, list);
        }
    objects.push_back(lists);

    json spawn_group = object("Spawns");
    // S<i> has to follow the order of CraneSpawnPoints, which was written from the same vector.
    for (std::size_t i = 0; i < spawns.size(); ++i) add_child(spawn_group, object("S" + std::to_string(i), spawns[i]));
    objects.push_back(spawn_group);

    if (loc.newer) {
        // Bridge parts: what stands once the levels of each spawn place are built.
        json parts = object("BridgeParts");
        json dis = component("BB_BridgeDisabler");
        dis["CurrentLocation"] = loc.location;
        // The first two arrays run in parallel with one entry per spawn place; the third has one
        // entry per bridge and holds where its parts end.
        json names = json::array(), part_refs = json::array(), ends = json::array();
        // Kept from one place to the next, so an empty part repeats the key of the last level
        // before it: Part2 of the base location gets "LevelStars0_0_3" like Part1.
        std::string last_key = stars_key(loc.location, 0, 0);
        int bridge_of_part = 0;
        for (std::size_t i = 0; i < spawns.size(); ++i) {
            json part = object("Part" + std::to_string(i));
            inactive(part);
            int n = 0;
            for (const auto& bl : levels)
                for (const auto& l : bl) {
                    if (l.spawn != static_cast<int>(i)) continue;
                    last_key = stars_key(loc.location, l.bridge, l.level);
                    // The first part of a new bridge closes the previous one. The base location
                    // ends with 3, 6, 14, 20, 28, 35 and 49. This needs spawn indices that grow
                    // with the bridge number; otherwise a bridge would be closed more than once.
                    if (l.bridge != bridge_of_part) {
                        ends.push_back(static_cast<int>(i));
                        bridge_of_part = l.bridge;
                    }
                    // The part stands at the origin with a scale of 1, so the world positions go
                    // in unchanged. n runs on through all levels of the part, which keeps the
                    // names B<n> unique within it.
                    for (const Piece& p : l.pieces)
                        add_child(part, piece_object("B" + std::to_string(n++), p, {}, 1, mesh_units, built_layer));
                }
            names.push_back(last_key);
            part_refs.push_back("BridgeParts/Part" + std::to_string(i));
            add_child(parts, part);
        }
        // No later bridge closes the last one, so the total number of parts is its end.
        ends.push_back(static_cast<int>(spawns.size()));
        dis["BridgeNames"] = names;
        dis["BridgeParts"] = part_refs;
        dis["BridgeLengths"] = ends;
        add_component(parts, dis);
        objects.push_back(parts);

        // Pre-placed pieces: abutments at the ends of the first three bridges, in the
        // order their levels ask for them (4, 8 on bridge 0; 12, 16 on bridge 1; 18, 20).
        json shower = object("Pieses");
        json ps = component("PieseShower");
        json pieses = json::array();
        // How many abutments each of the three bridges gets, 20 in all. The loop below indexes
        // loc.bridges up to 2, so a newer location needs at least three bridges.
        const int per_bridge[] = {8, 8, 4};
        int n = 0;
        for (int b = 0; b < 3; ++b) {
            const auto& plan = loc.bridges[static_cast<std::size_t>(b)].levels;
            // The lowest and highest segment found in the plan, so the abutments follow when a
            // bridge is made longer. The plan must not be empty.
            int lo = plan.front().segment, hi = lo;
            for (const auto& lp : plan) lo = std::min(lo, lp.segment), hi = std::max(hi, lp.segment);
            for (int k = 0; k < per_bridge[b]; ++k) {
                // Pairs alternate between the ends: k = 0 and 1 go left, 2 and 3 right, and from k
                // = 4 the pattern repeats 4 units further out. For bridge 0, with segments 0 and
                // 1, the x values are -10, 26, -14 and 30.
                const bool left = (k / 2) % 2 == 0;
                const double x = left ? segment_x(lo) - 10 - (k / 4) * 4 : segment_x(hi) + 10 + (k / 4) * 4;
                // The two blocks of a pair lie 1.5 to either side of the centre line; each is 3
                // wide, so together they fill the width of 6 like the deck.
                const double z = bridge_z(loc, b) + (k % 2 ? 1.5 : -1.5);
                // As high as deck_top, and 4 long: centred at -10 the block ends at -8, exactly
                // where the deck of segment 0 begins.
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
        objects.push_back(shower);

        // Cables from each pylon to the deck, shown once the pylon's level is won.
        json cables = object("Cables");
        json ce = component("BB_CabelsEnabler");
        // Three arrays in parallel with one entry per cable: its path, the star key of its pylon's
        // level, and the bridge part that contains the pylon.
        json cab = json::array(), reqs = json::array(), gos = json::array();
        int c = 0;
        for (const auto& bl : levels)
            for (const auto& l : bl) {
                if (loc.bridges[static_cast<std::size_t>(l.bridge)].levels[static_cast<std::size_t>(l.level)].work != Work::pylon)
                    continue;
                // Half a unit below the pylon's top: the last block starts at 15, so the cables
                // start at 18.5.
                const V3 top = l.pieces.back().bottom + V3{0, 3.5, 0};
                // Four points along the deck on two sides give eight cables for each pylon level.
                for (double dx : {-7.0, -4.0, 4.0, 7.0})
                    for (double dz : {-0.8, 0.8}) {
                        const V3 a = top + V3{0, 0, dz}, bpt = V3{top.x + dx, deck_top, top.z + dz};
                        const V3 mid = (a + bpt) * 0.5;
                        // A cable keeps its z from end to end, so the length in the x-y plane is
                        // its full length. For dx = 7 it drops 11.5, which gives a length of 13.46
                        // and an angle of -58.7 degrees.
                        const double len = std::hypot(bpt.x - a.x, bpt.y - a.y);
                        const double angle = std::atan2(bpt.y - a.y, bpt.x - a.x) / deg;
                        // The box is made along x, so placing it at the middle and turning it
                        // about z by the angle brings both ends to their points.
                        json o = object("Cable" + std::to_string(c), mid, {0, 0, angle});
                        inactive(o);
                        add_box(o, {len, 0.06, 0.06}, {}, "Cable", false);
                        show_as(o, "tube");
                        add_child(cables, o);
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
        objects.push_back(cables);
    }

    json init = object("Initializer");
    json bi = component("BB_Initializer");
    // Holds the template's name; bridge_files must write a file of that name under templates.
    bi["templatesToInitialize"] = json::array({loc.scenery});
    add_component(init, bi);
    objects.push_back(init);

    // The crane starts at the first spawn place, which exists only if spawn_count is at least 1.
    objects.push_back(truck_crane(loc, spawns[0]));
    objects.push_back(mission_ui(loc, loc.newer ? 14 : 0));
    objects.push_back(controls_canvas());
    return doc.dump(1) + "\n";
}

// Water and banks under each bridge, copied into the scene by BB_Initializer.
std::string scenery_template(const std::string& name, int bridges, double spacing, const std::string& water,
                             const std::string& ground, double x_lo, double x_hi) {
    // Repeats one set of water, banks and road for each bridge. With x from -8 to 56, which is
    // what segments 0 to 3 cover, the water is 104 long around x = 24, and the banks centred at
    // -34 and 82 overlap its ends by 6.
    json root = object(name);
    for (int b = 0; b < bridges; ++b) {
        const double z = b * spacing;
        // The water's top is at -0.5 and the banks' top at 0, so the banks hide the water where
        // they overlap.
        json w = object("Water" + std::to_string(b), {(x_lo + x_hi) / 2, -0.6, z});
        add_box(w, {x_hi - x_lo + 40, 0.2, 70}, {}, water, false);
        add_child(root, w);
        for (int side = 0; side < 2; ++side) {
            const double x = side ? x_hi + 26 : x_lo - 26;
            json g = object("Bank" + std::to_string(b) + (side ? "R" : "L"), {x, -0.5, z});
            add_box(g, {24, 1, 70}, {}, ground, false);
            add_child(root, g);
        }
        // The strip covers z - 16 to z - 8 and so runs beneath the line of the spawn places at z -
        // 10.
        json road = object("Road" + std::to_string(b), {(x_lo + x_hi) / 2, -0.45, z - 12});
        add_box(road, {x_hi - x_lo + 40, 0.1, 8}, {}, ground, false);
        add_child(root, road);
    }
    return root.dump(1) + "\n";
}

// ---------------------------------------------------------------------------------
// The menu, the router and the profiles.

// The coin left of the money, a picture the renderer draws for the sprite "Money".
json money_sign() {
    json sign = panel("MoneySign", -262, -40, 46, 46, "Money", top_right);
    return let_pointer_through(sign);
}

// Builds the advertisement objects, the menu's component and its canvas. BB_menu receives paths to
// the cards and panels, so the names given in the lower half must match the arrays filled in the
// upper half.
std::string menu_scene() {
    json doc = {{"objects", json::array()}};
    auto& objects = doc["objects"];

    json ads = object("AdsManager");
    ads["survives"] = true;
    json am = component("OrvekAdsManager");
    am["isDebugAds"] = false;
    am["isNeedBanner"] = false;
    am["isUsedAdService"] = true;
    add_component(ads, am);
    json sim = component("AdSimulation");
    // The seed and the two frame counts are repeated in the simulation block that profile writes;
    // keep the two in step.
    sim["seed"] = 7;
    sim["load_latency_frames"] = 30;
    sim["display_frames"] = 120;
    add_component(ads, sim);
    // The 100 is higher than the reward canvas's 20, so an advertisement covers the reward note
    // and the menu.
    json ad_canvas = canvas("AdCanvas", 100);
    inactive(ad_canvas);
    add_child(ad_canvas, label("FakeMessageText", "Advertisement", 640, 360, 600, 120, 48));
    add_child(ad_canvas, with_caption(button("CloseButton", 1200, 640, 80, 80,
                                             {binding("AdsManager", "OrvekAdsManager", "CloseFakeAd")}, "ButtonClose"),
                                      "Close", 22));
    add_child(ads, ad_canvas);
    objects.push_back(ads);
    objects.push_back(events_object());

    json menu = object("BridgeMenu");
    json bm = component("BB_menu");
    bm["Stars"] = json::array({"Stars0", "Stars1", "Stars2", "Stars3"});
    bm["Locked"] = "LevelLocked";
    bm["Open"] = "LevelOpen";
    json locs = json::array(), brs = json::array(), lvls = json::array(), costs = json::array();
    // The counts of these loops, 3 locations, 4 bridges, 10 levels and 3 costs, are repeated by
    // the loops that build the cards. A card added in one place only would leave a path without an
    // object, or an object that the menu does not know.
    for (int l = 0; l < 3; ++l) locs.push_back("MenuCanvas/LocationsPanel/Location" + std::to_string(l));
    for (int b = 0; b < 4; ++b) brs.push_back("MenuCanvas/BridgePanel/Bridge" + std::to_string(b));
    for (int v = 0; v < 10; ++v) lvls.push_back("MenuCanvas/LevelsPanel/Level" + std::to_string(v));
    for (int b = 0; b < 3; ++b) costs.push_back("MenuCanvas/BridgePanel/Cost" + std::to_string(b));
    bm["UI_Locations"] = locs;
    bm["UI_Bridges"] = brs;
    bm["UI_Levels"] = lvls;
    bm["UI_BridgeCost"] = costs;
    bm["MoneyText"] = "MenuCanvas/MoneyText";
    bm["BridgePanel"] = "MenuCanvas/BridgePanel";
    bm["LevelsPanel"] = "MenuCanvas/LevelsPanel";
    bm["LoadingPanel"] = "MenuCanvas/LoadingPanel";
    bm["LoadingAdsPanel"] = "MenuCanvas/LoadingAdsPanel";
    bm["RewardTemplate"] = "bridge_reward";
    add_component(menu, bm);
    objects.push_back(menu);

    // Binds a button to BB_menu. The optional argument is the index of the card, which is how ten
    // level buttons can share one operation.
    auto menu_call = [](const char* op, std::optional<json> arg = std::nullopt) {
        return binding("BridgeMenu", "BB_menu", op, std::move(arg));
    };
    json c = canvas("MenuCanvas");
    // Top to bottom at 1280x720: the title, the locations, the bridges (or a bridge's
    // levels in their place); the money and the reward in the top-right corner.
    add_child(c, label("Title", "Bridge Builder", 0, -45, 600, 70, 52, top));
    add_child(c, label("MoneyText", "0", -130, -40, 220, 50, 36, top_right));
    add_child(c, money_sign());
    add_child(c, with_caption(button("RewardButton", -130, -95, 220, 50, {menu_call("ButtonReward")}, "ButtonReward",
                                     top_right),
                              "Reward"));
    json test = with_caption(button("TestButton", 100, 40, 160, 50, {menu_call("ForTestPurposes")}, "ButtonTest"),
                             "Test", 24);
    add_component(test, component("DevelopmentOnly"));
    add_child(c, test);
    // The way back from a bridge's levels to the bridges.
    json panels = component("ObjectSwitch");
    // The order matters: the Back button passes 0 to ShowOnly, and 0 must be the bridge panel.
    panels["targets"] = json::array({"MenuCanvas/BridgePanel", "MenuCanvas/LevelsPanel"});
    add_component(c, panels);

    json locations = object("LocationsPanel");
    const char* loc_names[] = {"Base", "Winter", "Islands"};
    for (int l = 0; l < 3; ++l) {
        json b = button("Location" + std::to_string(l), -300 + 300 * l, -165, 260, 70,
                        {menu_call("Butt_SelectLocation", l)}, "ButtonLocation", top);
        json name = label("Name", loc_names[l], 0, 0, 240, 60, 32, centre);
        // The name covers nearly the whole button, so the press has to pass through it to the
        // button below.
        let_pointer_through(name);
        add_child(b, name);
        add_child(locations, b);
    }
    add_child(c, locations);

    // These are only printed on the cards; no price is passed to BB_menu here. A change must
    // therefore agree with what the menu charges.
    const int prices[] = {0, 1500, 4000, 8000};
    // The menu puts the cards 160 apart from the middle of their row.
    json bridges = object("BridgePanel");
    add_component(bridges, rect(0, -330, 1280, 170, top));
    for (int b = 0; b < 4; ++b) {
        // The menu switches a card's first two children: open, locked.
        const double x = -240 + 160 * b;
        json btn = button("Bridge" + std::to_string(b), x, 0, 150, 150, {menu_call("Butt_SelectBridge", b)},
                          "BridgeCard", centre);
        add_child(btn, panel("Open", 0, 0, 136, 136, "Bridge" + std::to_string(b), centre));
        json locked = panel("Locked", 0, 0, 136, 136, "BridgeLocked", centre);
        inactive(locked);
        tint(locked, 0.62, 0.64, 0.7);
        json state = label("State", "Locked", 0, 8, 120, 30, 22, centre);
        let_pointer_through(state);
        add_child(locked, state);
        json buy = button("Buy", 0, -40, 126, 44, {menu_call("Butt_BuyBridge", b)}, "ButtonBuy", centre);
        json price = label("Price", "Buy " + std::to_string(prices[b]), 0, 0, 120, 40, 22, centre);
        let_pointer_through(price);
        add_child(buy, price);
        add_child(locked, buy);
        add_child(btn, locked);
        json title = label("Label", "Bridge " + std::to_string(b + 1), 0, -25, 140, 36, 26, top);
        let_pointer_through(title);
        // Added third, so the two children that the menu switches keep their positions 0 and 1 and
        // the title is not one of them.
        add_child(btn, title);
        add_child(bridges, btn);
    }
    for (int b = 0; b < 3; ++b) {
        // The first bridge costs nothing and has no label, so label b shows the price of bridge b
        // + 1. Its x, -80 + 160 * b, is that bridge's card position.
        json cost = label("Cost" + std::to_string(b), std::to_string(prices[b + 1]), -80 + 160 * b, -100, 150, 30, 22,
                          centre);
        inactive(cost);
        add_child(bridges, cost);
    }
    add_child(c, bridges);

    json levels = object("LevelsPanel");
    inactive(levels);
    // Where the menu puts them for ten levels, from the middle of the screen; it moves
    // them for fewer. Children in the order the menu switches: playable, stars, locked.
    for (int v = 0; v < 10; ++v) {
        // Two rows of five, 120 apart: levels 0 to 4 at x = -240 to 240 with y = 50, and levels 5
        // to 9 at the same x values with y = -90.
        const double x = (v < 5 ? 2 * v - 4 : 2 * (v - 5) - 4) * 60.0, y = v < 5 ? 50 : -90;
        json btn = button("Level" + std::to_string(v), x, y, 110, 110, {menu_call("Butt_SelectLevel", v)}, "LevelCard",
                          centre);
        json playable = label("Playable", "Level " + std::to_string(v + 1), 0, 12, 104, 50, 22, centre);
        let_pointer_through(playable);
        add_child(btn, playable);
        // Starts with the picture for no stars, the first entry of the menu's Stars array.
        add_child(btn, panel("Stars", 0, -32, 90, 28, "Stars0", centre));
        json locked = panel("Locked", 0, 0, 104, 104, "LevelLocked", centre);
        inactive(locked);
        tint(locked, 0.62, 0.64, 0.7);
        add_child(locked, caption("Locked", 22));
        add_child(btn, locked);
        add_child(levels, btn);
    }
    add_child(levels, with_caption(button("Back", 100, 120, 120, 80,
                                          {binding("MenuCanvas", "ObjectSwitch", "ShowOnly", 0)}, "ButtonBack"),
                                   "Back", 32));
    add_child(c, levels);

    // Covers the full 1280x720 and is added after the cards and panels; it stays hidden until the
    // menu needs it.
    json loading = panel("LoadingPanel", 0, 0, 1280, 720, "Loading", centre);
    inactive(loading);
    add_child(loading, label("Text", "Loading...", 0, 0, 400, 80, 40, centre));
    add_child(c, loading);
    json loading_ads = panel("LoadingAdsPanel", 0, 0, 1280, 720, "Loading", centre);
    inactive(loading_ads);
    add_child(loading_ads, label("Text", "Loading advertisement...", 0, 0, 600, 80, 36, centre));
    add_child(c, loading_ads);
    objects.push_back(c);
    return doc.dump(1) + "\n";
}

std::string reward_template() {
    // Each press of the reward button copies this; the copy asks for the advertisement
    // and pays the menu it finds when the reward is earned. A canvas of its own, since
    // the copy lands at the scene's root: over the menu, under the advertisement.
    json root = canvas("bridge_reward", 20);
    add_component(root, component("BB_RewardRequest"));
    add_child(root, label("Note", "Watch an advertisement for 500 money", 640, 120, 600, 60, 24));
    return root.dump(1) + "\n";
}

std::string router_scene() {
    json doc = {{"objects", json::array()}};
    json r = object("Router");
    add_component(r, component("BB_LevelRouter"));
    doc["objects"].push_back(r);
    return doc.dump(1) + "\n";
}

// Both games share the menu, the winter and islands locations and the router, so only the first
// location's scene and the package name are parameters. Each name in the list is a scene file's
// stem, which bridge_files must write.
std::string profile(const std::string& base_stem, const std::string& package) {
    json p;
    p["scenes"] = json::array({"bridge_menu", base_stem, "bridge_winter", "bridge_islands", "BridgeConstructionLevel"});
    p["package"] = package;
    p["company"] = "Crane Studio";
    // Pairs that begin with a string become a JSON object, so the layer numbers are string keys
    // here.
    p["layers"] = {{"0", "Default"}, {"5", "UI"}, {"13", "BuiltPieces"}, {"14", "TargetPlace"}};
    // The simulated service wants a well-formed key; this one opens no account.
    const std::string fake_key = "simulated" + std::string(86 - 9, 'x');
    p["ads"] = {{"sdk_key", fake_key},
                {"sdk_key_note", "Not a real account key: it only lets the simulated service start. Real keys come "
                                 "from the environment variable CRANE_AD_SDK_KEY and are never committed."},
                {"interstitial_unit", "simulated-interstitial"},
                {"rewarded_unit", "simulated-rewarded"},
                {"banner_unit", "simulated-banner"},
                {"simulation", {{"seed", 7}, {"load_latency_frames", 30}, {"display_frames", 120}}}};
    return p.dump(1) + "\n";
}

// ---------------------------------------------------------------------------------
// The locations.

BridgePlan plan(std::initializer_list<LevelPlan> l) { return BridgePlan{l}; }

using W = Work;

// The seven bridges of the newer base location. In each plan a segment's piers come before its
// deck, and whatever stands on the deck comes after it. newer_spawn and the spawn_count of 49
// depend on the number of levels in every row, so adding a level means changing those as well.
std::vector<BridgePlan> newer_bridges() {
    return {
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::ribs, 0}, {W::rails, 0}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::truss, 0}, {W::piers, 1}, {W::deck, 1}, {W::truss, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::pylon, 0}, {W::rails, 0}, {W::piers, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}, {W::piers, 2}, {W::deck, 2}, {W::piers, 3},
              {W::deck, 3}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::ribs, 0}, {W::piers, 1}, {W::deck, 1}, {W::ribs, 1}, {W::rails, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::pylon, 0}, {W::piers, 1}, {W::deck, 1}, {W::rails, 0}, {W::piers, 2},
              {W::deck, 2}, {W::pylon, 2}, {W::piers, 3}, {W::deck, 3}, {W::rails, 2}, {W::rails, 1}, {W::rails, 3}}),
    };
}

// Maps a level to its spawn place. Bridges 0 to 2 share a place between levels of one segment, and
// from bridge 3 on each level has its own. The ranges sit close together: bridge 4 has eight
// levels in places 20 to 27, so a ninth would take place 28 from bridge 5.
int newer_spawn(int b, int v) {
    switch (b) {
        case 0: return v < 2 ? 0 : 1;
        case 1: return v < 2 ? 3 : 4;
        case 2: return v < 3 ? 6 : 7;
        // Level 4 skips place 18 and takes 19, just as its list skips Mission_3_4 and takes
        // Mission_3_5.
        case 3: return v < 4 ? 14 + v : 19;
        case 4: return 20 + v;
        case 5: return 28 + v;
        default: return 35 + v;
    }
}

// With the half height that the reach tests add, the hook ends 1.5 times the piece's height above
// the bottom of its place. The islands' set-down test uses the same 1.5.
Hanging centred_hang() {
    return {[](double h) { return h; }};  // the piece hangs centred, its top at the hook
}

Location base_location() {
    Location l;
    l.stem = "bridge_base";
    l.manager = "BB_MissionManagerNew";
    l.grab = "BB_GrabPiece_New";
    l.location = 0;
    l.bridges = newer_bridges();
    l.spawn = newer_spawn;
    // The last bridge has 14 levels from place 35 on, so the highest index is 48.
    l.spawn_count = 49;
    l.newer = true;
    l.scenery = "bridge_scenery_base";
    l.hang = centred_hang();
    // Straight above the truck's origin, 6 from the slewing axis and so only a little more than
    // the smallest radius of 5.36. Moving it back towards the axis would soon fail the reach test.
    l.free_piece_bottom = [](double) { return V3{0, 18, 0}; };
    // Bridge 3's last level takes the list after the one that is declared but unused.
    l.declared_unused = {"Mission_3_4"};
    l.list_field = [](int b, int v) { return b == 3 && v == 4 ? std::string("Mission_3_5") : field_name(b, v); };
    return l;
}

Location classic_location() {
    Location l;
    l.stem = "bridge_classic_base";
    l.manager = "BB_MissionManager";
    l.grab = "BB_GrabPiece";
    l.location = 0;
    l.bridges = {
        plan({{W::piers, 0}, {W::deck, 0}, {W::rails, 0}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}, {W::rails, 0}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::ribs, 0}, {W::piers, 1}, {W::deck, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::truss, 0}, {W::piers, 1}, {W::deck, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}, {W::piers, 2}, {W::deck, 2}, {W::pylon, 1},
              {W::rails, 0}, {W::rails, 2}}),
    };
    // Each level has its own place, and the table holds the first one of every bridge. The bridges
    // have 3, 5, 5, 5 and 9 levels, so the starts are running sums and the total is 27.
    l.spawn = [](int b, int v) {
        const int first[] = {0, 3, 8, 13, 18};
        return first[b] + v;
    };
    l.spawn_count = 27;
    // Uses the base location's template, which has water for seven bridges at the same spacing of
    // 120; the five here stand over the first five.
    l.scenery = "bridge_scenery_base";
    // The piece hangs with its origin one below the hook.
    l.hang = {[](double) { return 1.0; }};
    l.free_piece_bottom = [](double) { return V3{0, 18, 0}; };
    return l;
}

Location winter_location() {
    Location l;
    l.stem = "bridge_winter";
    l.manager = "BB_MissionManager_Winter";
    l.grab = "BB_GrabPiece_Winter";
    l.location = 1;
    l.bridges = {
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::truss, 0}, {W::piers, 1}, {W::deck, 1}, {W::truss, 1}, {W::pylon, 0}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}, {W::piers, 2}, {W::deck, 2}, {W::piers, 3},
              {W::deck, 3}, {W::ribs, 1}, {W::ribs, 2}}),
    };
    // Running sums of 4, 7 and 10 levels, which gives the starts 0, 4 and 11 and a spawn_count of
    // 21.
    l.spawn = [](int b, int v) {
        const int first[] = {0, 4, 11};
        return first[b] + v;
    };
    l.spawn_count = 21;
    l.stone = "IceStone";
    l.scenery = "bridge_scenery_winter";
    l.hang = centred_hang();
    // Made centred on its mesh at the crane, then raised 17 (the first) or 18.
    l.free_piece_bottom = [](double h) { return V3{0, 17 - h / 2, 0}; };
    return l;
}

// ---------------------------------------------------------------------------------
// The islands: each bridge runs along world z over the sea, beside the tower crane's
// rails; the barge brings the pieces to the rails' other side. Level 4 of every bridge
// is a landing stage along x, laid from the barge by the derrick crane on its quay.

constexpr double sea_level = 10;
constexpr double island_spacing = 200;  // along world x
// The same distance serves both sides: the bridge stands 12 to the right of the rails and the
// barge 12 to the left.
constexpr double bridge_beside_rails = 12;
constexpr double rail_back = 385, rail_front = 416;
constexpr double tower_hook_low = 13, tower_hook_high = 41;
constexpr double tower_top = 44;
// Equal to bridge_beside_rails, so at the start the hook is already on the bridge's centre line.
// The run below lets it reach from 8 to 19.
constexpr double trolley_radius = 12;  // at the counter's start
// The trolley counter runs 0.7 out and 0.4 in at 10 units a unit.
constexpr double trolley_out = 7, trolley_in = 4;
constexpr double tower_start_hook = 30;
// Added to the barge's height when the pick-up height is worked out, for the tower crane as well
// as the derrick.
constexpr double piece_above_barge = 4;
// The derrick: hook 1 behind its origin on x (the manager stops it 1 past the target)
// and 11.5 ahead on -z, so one hook line crosses the barge's piece and the target.
constexpr double derek_hook_low = 10, derek_hook_high = 24.6;
constexpr V3 derek_hook_offset{-1, 2, -11.5};
// The slabs' bottom at 20 is also the ground level of the derrick, which stands on the quay at
// that height.
constexpr double stage_z = 376, stage_bottom = 20, slab_width = 3, slab_depth = 8;
// With the stage's bottom at 20 the barge lies at 10, which is the sea level; a change to either
// number must keep that.
constexpr double barge_below_target = 10, barge_behind_target = 7;
constexpr int stage_slabs = 4;

double island_x(int b) { return b * island_spacing; }
// Segment 0 is centred at z = 392 and segment 1 at 408, so together they run from 384 to 416.
double island_segment_z(int segment) { return 392 + segment * segment_length; }

// The pieces of one work turned to run along z beside the rails of bridge b.
std::vector<Piece> island_pieces(Work w, int b, int segment) {
    // Takes the pieces laid out around the origin and swaps x and z, in the positions and in the
    // sizes alike, then moves them to the bridge and up to the sea. A pier at x = -4 on segment 0
    // of bridge 1 ends at x = 212, y = 10, z = 388. Swapping the positions without the sizes would
    // leave the decks lying across the bridge.
    std::vector<Piece> out;
    for (const Piece& p : pieces_of(w, 0, 0, "SeaStone"))
        out.push_back({{island_x(b) + bridge_beside_rails + p.bottom.z, p.bottom.y + sea_level,
                        island_segment_z(segment) + p.bottom.x},
                       {p.size.z, p.size.y, p.size.x},
                       p.texture, p.model, p.model_count});
    return out;
}

// Four slabs on bridge 0 at x = 28.5, 25.5, 22.5 and 19.5, which fill 18 to 30 without gaps. The
// falling order is what island_levels tests and what the derrick needs as it backs up.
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
    // The hook must be 8.3 to 18.7 from the rails' line, to either side. The trolley's limits of 8
    // and 19 are each drawn in by 0.3.
    require(dx >= trolley_radius - trolley_in + 0.3 && dx <= trolley_radius + trolley_out - 0.3,
            where + ": " + std::to_string(dx) + " from the rails, out of the trolley's run");
    // The crane drives along the rails to the hook's z, so z has to lie between 385.3 and 415.7.
    require(hook.z >= rail_back + 0.3 && hook.z <= rail_front - 0.3, where + ": beyond the rails' ends");
    require(hook.y >= tower_hook_low + 0.2 && hook.y <= tower_hook_high - 0.2,
            where + ": hook height " + std::to_string(hook.y) + " out of the tower crane's range");
}

// One level with its layout. crane is the place of the tower crane, or of the derrick when derek
// is set; barge is where the barge brings the pieces.
struct IslandLevel {
    int bridge, level;
    std::vector<Piece> pieces;
    V3 crane, barge;
    bool derek;
};

// Lays out five levels for each of three bridges and then tests all of them, throwing on the first
// that its crane cannot build. The order is bridge by bridge, so a level's index is bridge * 5 +
// level; islands_scene depends on this for its spawn and barge arrays and for finding the
// derrick's first place at index 4.
std::vector<IslandLevel> island_levels() {
    const std::vector<std::vector<Work>> works = {
        {W::piers, W::deck, W::piers, W::deck},
        {W::piers, W::deck, W::ribs, W::rails},
        {W::piers, W::deck, W::pylon, W::rails},
    };
    // The segment of each work in the table above, with the same indices, so the two tables must
    // change together.
    const int segments[3][4] = {{0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    std::vector<IslandLevel> out;
    for (int b = 0; b < 3; ++b) {
        for (int v = 0; v < 4; ++v) {
            IslandLevel l{b, v, island_pieces(works[static_cast<std::size_t>(b)][static_cast<std::size_t>(v)], b,
                                              segments[b][v]),
                          {}, {}, false};
            double lo = 1e9, hi = -1e9;
            for (const Piece& p : l.pieces) lo = std::min(lo, p.bottom.z), hi = std::max(hi, p.bottom.z);
            // The middle of the level's pieces, held at least 1 inside the rails' ends. The piers
            // of segment 0 lie at 388 and 396, so the crane and the barge both stand at 392.
            const double z = std::clamp((lo + hi) / 2, rail_back + 1, rail_front - 1);
            l.crane = {island_x(b), 0, z};
            l.barge = {island_x(b) - bridge_beside_rails, sea_level, z};
            out.push_back(l);
        }
        IslandLevel d{b, 4, stage_pieces(b), {}, {}, true};
        const Piece& first = d.pieces.front();
        // Two units of drive before the first slab.
        d.crane = {first.bottom.x + 1 + 2, stage_bottom, stage_z + slab_depth};
        // Placed from the first slab only; the other slabs differ in x, and the tests below
        // compare heights and z, which are the same for all of them.
        d.barge = first.bottom + V3{0, -barge_below_target, -barge_behind_target};
        out.push_back(d);
    }

    for (const IslandLevel& l : out) {
        const std::string where = "bridge " + std::to_string(l.bridge) + " level " + std::to_string(l.level);
        // The worst case for carrying: the tallest piece hangs with its whole height below the
        // hook while it passes over the highest point of the finished level. For the pylon that is
        // 29 + 4 + 0.5 = 33.5 against a limit of 40.
        double tallest = 0, highest_top = 0;
        for (const Piece& p : l.pieces) tallest = std::max(tallest, p.size.y), highest_top = std::max(highest_top, p.bottom.y + p.size.y);
        if (!l.derek) {
            for (const Piece& p : l.pieces) {
                // Picked up by its top from the barge; set down with half its height sunk,
                // hanging with its top at the hook.
                const V3 pick = l.barge + V3{0, piece_above_barge + p.size.y / 2 - 0.25, 0};
                // A pier 3 high is taken at 10 + 4 + 1.5 - 0.25 = 15.25. Low pieces are the
                // critical ones: a rail of 0.8 gives 14.15, not far above the lowest 13.2.
                check_tower_reach(pick, l.crane.x, where + " piece on the barge");
                // Half the height is sunk into the place and the whole height hangs below the
                // hook, hence 1.5. The top block of a pylon starts at 25 and needs the hook at 31.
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
            // Each stop must be at a smaller x than the one before, since the derrick works
            // through the list by backing in one direction. Slabs in rising order would fail here.
            require(p.bottom.x + 1 < last_x, where + ": the derrick cannot back to a slab");
            last_x = p.bottom.x + 1;
            const double barge_z = p.bottom.z - barge_behind_target;
            // The hook's line is at 384 - 11.5 = 372.5, halfway between the slab at 376 and the
            // barge's piece at 369. Both are 3.5 away, and half a slab's depth less 0.2 allows
            // 3.8, so moving the line by more than about 0.3 fails one of the tests.
            require(std::abs(hook_z - p.bottom.z) < p.size.z / 2 - 0.2, where + ": target off the hook's line");
            require(std::abs(hook_z - barge_z) < p.size.z / 2 - 0.2, where + ": barge piece off the hook's line");
            // 20 - 10 + 4 + 0.5 - 0.25 = 14.25, above the lowest height of 10.2. On the way up the
            // hook must reach 21.5, which is below its highest of 24.4.
            const double pick = p.bottom.y - barge_below_target + piece_above_barge + p.size.y / 2 - 0.25;
            require(pick >= derek_hook_low + 0.2, where + ": the derrick's hook cannot reach down to the barge");
            // Lifted from below until its top passes the target's bottom.
            require(p.bottom.y + p.size.y + 0.5 <= derek_hook_high - 0.2, where + ": the derrick's hook cannot lift to the slab");
        }
    }
    return out;
}

// The hook of both island cranes. Either one knows both cranes by path, while camera_mount must be
// the full path of this hook's own CameraMount child, which the function cannot work out for
// itself.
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

// Builds the tower crane with its origin at rail height. BB_TowerCraneControls gets the turning
// top, the trolley and the hook by path, so they must stay nested in that order.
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
    // Centred at half its height, so the mast stands from 0 to 44, where the turning top sits.
    json mast = object("Mast", {0, tower_top / 2, 0});
    add_box(mast, {1.6, tower_top, 1.6}, {}, "TowerYellow", false);
    show_as(mast, "lattice", static_cast<int>(tower_top / 1.6));
    add_child(crane, mast);

    json top = object("Top", {0, tower_top, 0});
    // Centred at 7 with a length of 30, the jib runs from -8 to 22 and so lies over the trolley's
    // whole run up to 19.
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
    // The trolley hangs 0.4 below the top, so 44 - 0.4 - 30 = 13.6 puts the hook at height 30. The
    // trolley is turned by 90 degrees about z, which makes its -x point down; the hook is turned
    // back by 90 to stand upright.
    const double drop = tower_top - 0.4 - tower_start_hook;
    add_child(trolley, hook_object("Hook", {-drop, 0, 0}, {0, 0, -90}, "Crane/Top/Trolley/Hook/CameraMount"));
    add_child(top, trolley);
    add_child(crane, top);

    add_views_and_camera(crane, {{{-26, 36, -20}, {26, 36, -20}, {0, 60, 0}, {-30, 20, 20}}},
                         {{{25, 50, 0}, {25, -50, 0}, {85, 0, 0}, {15, 120, 0}}});
    return crane;
}

// Builds the derrick, which starts hidden because the first levels use the tower crane. Its origin
// is at the level of the quay's top and its parts are placed around that point.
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
    // Both limits begin at the derrick's own x, so the range between them has no width at the
    // start.
    c["x_limit_Max"] = at.x;
    c["x_limit_Min"] = at.x;
    add_component(derek, c);
    json body = object("Body", {0, 1.6, 0});
    add_box(body, {3, 1.6, 4}, {}, "DerekRed", false);
    add_child(derek, body);
    for (int i = 0; i < 4; ++i) {
        // Wheels 0 and 1 are on the left and 2 and 3 on the right; the even ones are at the back.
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
    // Centred at 5 with a height of 8, the mast runs from 1 to 9: its foot is inside the body and
    // its head a little above the jib at 8.
    json mast = object("Mast", {0, (tip.y + 2) / 2, 0});
    add_box(mast, {0.8, tip.y + 2 - 2, 0.8}, {}, "DerekRed", false);
    show_as(mast, "lattice", static_cast<int>(tip.y / 0.8));
    add_child(derek, mast);
    // Placed halfway between the mast and the tip, with its length along z; the extra 1 lets it
    // run half a unit past both.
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
    // The hook starts 2 above the derrick's origin, which is a height of 22 and so between its
    // limits of 10 and 24.6.
    add_child(derek, hook_object("Hook", derek_hook_offset, {}, "Derek/Hook/CameraMount"));
    add_child(derek, object("CameraDefault", {14, 8, -8}, {20, -70, 0}));
    json views = object("Views");
    // The same place and turn as CameraDefault, so the button's first view is the one that the
    // manager uses by default.
    add_child(views, object("V0", {14, 8, -8}, {20, -70, 0}));
    add_child(views, object("V1", {-1, 6, -26}, {10, 0, 0}));
    add_child(derek, views);
    return derek;
}

// Writes the islands' scene from the tested levels. The manager's lists, spawn places and barge
// places, and the objects that they refer to, are all taken from the same vector in the same
// order, which is what ties a level to its crane and its barge.
std::string islands_scene() {
    const std::vector<IslandLevel> levels = island_levels();
    json doc = {{"objects", json::array()}};
    auto& objects = doc["objects"];
    objects.push_back(events_object());
    objects.push_back(scene_light(false));

    json mission = object("Mission");
    json mm = component("BB_MissionManager_Islands");
    mm["RedTexture"] = "RedTexture";
    for (const IslandLevel& l : levels) {
        json refs = json::array();
        for (std::size_t i = 0; i < l.pieces.size(); ++i)
            refs.push_back("Lists/" + list_name(l.bridge, l.level) + "/P" + std::to_string(i));
        mm[field_name(l.bridge, l.level)] = refs;
    }
    // Both arrays have one entry for each of the 15 levels, also where neighbouring levels share a
    // place.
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
    // The manager gets the derrick's camera button and the slewing pad by path, so it can switch
    // the controls between the two cranes.
    mm["DerekCameraButton"] = "UI/DerekCameraButton";
    mm["TowerCraneJoystick"] = "Controls/SlewPad";
    mm["CameraDerekDefault"] = "Derek/CameraDefault";
    mm["Camer"] = "Crane/Main Camera";
    mm["BB_DCC"] = "Derek";
    mm["WinPanel"] = "UI/WinPanel";
    mm["GreetingsPanel"] = "UI/GreetingsPanel";
    add_component(mission, mm);
    objects.push_back(mission);

    json lists = object("Lists");
    for (const IslandLevel& l : levels) {
        const V3 origin = l.pieces.front().bottom;
        json list = object(list_name(l.bridge, l.level), origin);
        for (std::size_t i = 0; i < l.pieces.size(); ++i) {
            // Here every piece carries the mesh scale itself, and the list keeps a scale of 1.
            json p = piece_object("P" + std::to_string(i), l.pieces[i], origin, 1.0, mesh_units, built_layer);
            add_child(list, inactive(p));
        }
        add_child(lists, list);
    }
    objects.push_back(lists);

    json spawns = object("Spawns"), barges = object("BargePlaces");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        add_child(spawns, object("S" + std::to_string(i), levels[i].crane));
        add_child(barges, object("B" + std::to_string(i), levels[i].barge));
    }
    objects.push_back(spawns);
    objects.push_back(barges);

    json init = object("Initializer");
    json bi = component("BB_Initializer");
    bi["templatesToInitialize"] = json::array({"bridge_scenery_islands"});
    add_component(init, bi);
    objects.push_back(init);

    // The barge, like the tower crane below, starts at the place of the very first level.
    json barge = object("Barge", levels.front().barge);
    json hull = object("Hull");
    add_box(hull, {6, 1.2, 10}, {}, "BargeHull", false);
    add_child(barge, hull);
    objects.push_back(barge);

    objects.push_back(tower_crane(levels.front().crane));
    // Index 4 is the landing stage of bridge 0, the first level that is built with the derrick.
    objects.push_back(derek_crane(levels[4].crane));

    // mission_ui reads only the manager from it, and with 0 tutors it builds the GreetingsPanel
    // that the manager was given above.
    Location loc;
    loc.manager = "BB_MissionManager_Islands";
    json ui = mission_ui(loc, 0);
    json derek_cam = button("DerekCameraButton", -150, -60, 80, 80,
                            {binding("UI/DerekCameraButton", "BB_CameraSwitcher", "Button_Camera")}, "ButtonCamera",
                            top_right);
    add_child(derek_cam, caption("Derek view", 16));
    json sw = component("BB_CameraSwitcher");
    sw["CameraPositions"] = json::array({"Derek/Views/V0", "Derek/Views/V1"});
    // Both switchers move this one camera: the button in the shared UI between the tower crane's
    // views, and this one between the derrick's.
    sw["Camer"] = "Crane/Main Camera";
    add_component(derek_cam, sw);
    inactive(derek_cam);  // shown on the derrick's levels
    add_child(ui, derek_cam);
    objects.push_back(ui);
    objects.push_back(controls_canvas());
    return doc.dump(1) + "\n";
}

// Sea, islands at the bridges' ends, the tower crane's rails and the derrick's quay.
std::string islands_scenery() {
    json root = object("bridge_scenery_islands");
    for (int b = 0; b < 3; ++b) {
        const double x = island_x(b);
        const std::string n = std::to_string(b);
        // Its top is exactly at sea_level. Each sheet is 120 wide and the bridges are 200 apart,
        // so they do not touch.
        json sea = object("Sea" + n, {x, sea_level - 0.1, 400});
        add_box(sea, {120, 0.2, 140}, {}, "SeaWater", false);
        add_child(root, sea);
        for (int end = 0; end < 2; ++end) {
            // The sand stands 3 above the sea. The two islands end at z = 381 and begin again at
            // 417, which leaves the water open along the rails from 385 to 416.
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
        // The middle of the four slabs: they fill 18 to 30 from the rails' line, so this is at 24.
        const double qx = x + bridge_beside_rails + 6 + stage_slabs * slab_width / 2;
        // Centred at 14 with a height of 12, the quay reaches from 2 below the sea up to 20, the
        // height at which the derrick stands.
        json quay = object("Quay" + n, {qx, (stage_bottom + sea_level) / 2 - 1, stage_z + slab_depth});
        add_box(quay, {stage_slabs * slab_width + 14, stage_bottom - sea_level + 2, 6}, {}, "Concrete", false);
        add_child(root, quay);
        // One post more than there are slabs, so that every joint and both outer edges are
        // supported: on bridge 0 at x = 18, 21, 24, 27 and 30.
        for (int k = 0; k <= stage_slabs; ++k) {
            json post = object("StagePost" + n + "_" + std::to_string(k),
                               {qx - stage_slabs * slab_width / 2 + k * slab_width, (stage_bottom + sea_level) / 2 - 1, stage_z - 2});
            add_box(post, {0.6, stage_bottom - sea_level + 2, 0.6}, {}, "Concrete", false);
            add_child(root, post);
        }
    }
    return root.dump(1) + "\n";
}

}  // namespace

// Builds every file in memory and returns path and text; nothing is written to disk here. An
// exception from a reach test leaves without a partial map. The file stems have to match the scene
// names in profile and the template names given to the initializers and the menu.
std::map<std::string, std::string> bridge_files() {
    std::map<std::string, std::string> files;
    files["games/bridge.json"] = profile("bridge_base", "com.cranestudio.bridge");
    files["scenes/bridge_menu.json"] = menu_scene();
    files["scenes/BridgeConstructionLevel.json"] = router_scene();
    files["templates/bridge_reward.json"] = reward_template();

    const Location base = base_location();
    files["scenes/" + base.stem + ".json"] = mission_scene(base);
    // Seven sets for the seven bridges of newer_bridges; the count must follow when a bridge is
    // added.
    files["templates/bridge_scenery_base.json"] =
        scenery_template("bridge_scenery_base", 7, base.bridge_spacing, "RiverWater", "Grass", -8, 56);

    files["games/bridge-classic.json"] = profile("bridge_classic_base", "com.cranestudio.bridgeclassic");
    const Location classic = classic_location();
    // The classic game needs no template file of its own, since its scene names the base
    // location's scenery written above.
    files["scenes/" + classic.stem + ".json"] = mission_scene(classic);

    const Location winter = winter_location();
    files["scenes/" + winter.stem + ".json"] = mission_scene(winter);
    // Three sets for the three winter bridges, over the same four segments from -8 to 56.
    files["templates/bridge_scenery_winter.json"] =
        scenery_template("bridge_scenery_winter", 3, winter.bridge_spacing, "Ice", "Snow", -8, 56);

    files["scenes/bridge_islands.json"] = islands_scene();
    files["templates/bridge_scenery_islands.json"] = islands_scenery();
    return files;
}

}  // namespace scenegen
