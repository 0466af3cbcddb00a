#include <cmath>

#include "tools/scene_generator/yard/yard_scenes.h"

namespace scenegen::yard {
namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;

// Makes a box for show only: the last argument of add_box leaves out the collider, so crane parts
// built this way have none of their own.
json box(const std::string& name, V3 at, V3 size, const std::string& texture, V3 turn = {}) {
    json o = object(name, at, turn);
    add_box(o, size, {}, texture, false);
    return o;
}

// The slewing part above the mast, in a frame that turns with the body but keeps world
// up as its y: turntable, cab, counter-jib and the cab's camera mount.
json upper_works() {
    json level = object("Upper", {}, {90, 0, 0});
    add_child(level, box("Turntable", {0, pivot_height - 0.4, 0}, {3.6, 0.8, 3.6}, "SteelGrey"));
    add_child(level, box("Cab", {0.6, pivot_height + 1.1, 2.0}, {2.4, 2.2, 2.4}, "CabYellow"));
    add_child(level, box("Window", {-0.62, pivot_height + 1.4, 2.0}, {0.05, 1.0, 1.8}, "GlassBlue"));
    json counter_jib = box("CounterJib", {4.5, pivot_height + 0.2, 0}, {9, 0.8, 1.0}, "CraneYellow");
    show_as(counter_jib, "lattice", 10);
    add_child(level, counter_jib);
    add_child(level, box("Counterweight", {8, pivot_height - 0.6, 0}, {2.2, 2.2, 2.2}, "ConcreteGrey"));
    // At the cab's window, beside the jib's foot, so the jib runs out ahead and the yard
    // shows under it; it turns to keep the hook and its load in sight.
    json cabin_view = object("CabinView", {-0.8, pivot_height + 2.4, 2.4}, {30, -90, 0});
    json aim = component("HookView");
    aim["target"] = "Hook";
    aim["guide"] = "HookCues";
    aim["lookBelow"] = 2.5;
    add_component(cabin_view, aim);
    add_child(level, cabin_view);
    return level;
}

// The arm luffs about the body's y; at slew 0 it points along -x, its holder at its end.
json arm() {
    // Body's z points up in the world because Base is turned by -90 about x, which is why the
    // pivot height is the third number. The arm's luff angle is the y rotation.
    json a = object("Arm1", {0, 0, pivot_height}, {0, start_luff, 0});
    json boom = box("Boom", {-arm_length / 2, 0, 0}, {arm_length, 0.9, 0.9}, "CraneYellow");
    // The cast drops the fraction, so the count is a whole number with sections no shorter than
    // the boom is thick: an arm of 20 would give 22 sections of about 0.91 each.
    show_as(boom, "lattice", static_cast<int>(arm_length / 0.9));
    add_child(a, boom);
    add_child(a, box("Sheave", {-arm_length, 0, 0}, {0.8, 1.2, 0.8}, "SteelGrey"));
    add_child(a, object("HookHolder", {-arm_length, 0, 0}));
    return a;
}

json main_behaviour() {
    json m = component("Main");
    m["loadingText"] = "UI/Loading";
    // The knob reaches about 102 units; so held at 80 % for 2 s the boom turns some 63
    // degrees (fine enough to place a load), pushed all the way a quarter round in 2.3 s.
    m["joystickAntiSensivity"] = 130;
    m["armsAntiSensivity"] = 10;
    m["hookAntiSensivity"] = 15;
    m["bucket_slider"] = "Controls/HookSlider";
    m["holder_slider"] = "Controls/ArmSlider";
    m["win_button"] = "UI/WinPanel";
    m["loseScreen"] = "UI/LoseScreen";
    m["cameraPositions"] = json::array({"Crane/Overview", "Crane/Base/Body/Upper/CabinView", "HookView"});
    m["gameGUI"] = json::array({"Controls"});
    m["pauseGUI"] = json::array({"UI/PausePanel"});
    m["crane_joystick"] = "Controls/SlewPad/Knob";
    m["ambient"] = "Ambience";
    m["hook_holder"] = "Crane/Base/Body/Arm1/HookHolder";
    m["hook"] = "Hook";
    m["body"] = "Crane/Base/Body";
    m["arm1"] = "Crane/Base/Body/Arm1";
    m["minArm1Rotation"] = min_luff;
    m["maxArm1Rotation"] = max_luff;
    m["hookYOffset"] = 1.5;
    return m;
}

// Writes one pack per site, in the order of the site list. The four arrays of a pack run in
// parallel, so entry v of each belongs to level v, and a value added to one needs a partner in the
// others.
json level_controller(const std::vector<Site>& all) {
    json lc = component("LevelController");
    lc["excavator"] = "Crane";
    lc["dropplaces"] = "DropPlaces";
    json packs = json::array();
    for (std::size_t l = 0; l < all.size(); ++l) {
        json places = json::array(), parts = json::array(), tutors = json::array(), starts = json::array();
        for (std::size_t v = 0; v < all[l].levels.size(); ++v) {
            // Part numbers count from zero within the site, so the third level of a site with stem
            // "A" names "Sites/A/Structure/Part2". The crane's stand is the same for the whole
            // site, yet it is repeated per level to keep the arrays equally long.
            const std::string part = "Sites/" + all[l].stem + "/Structure/Part" + std::to_string(v);
            places.push_back("Sites/" + all[l].stem + "/CraneStand");
            parts.push_back(part);
            tutors.push_back(tutorial_path(static_cast<int>(l), static_cast<int>(v)));
            starts.push_back(all[l].levels[v].start);
        }
        packs.push_back(
            {{"excavatorPlaces", places}, {"bridges", parts}, {"tutorials", tutors}, {"startPositions", starts}});
    }
    lc["locations"] = packs;
    lc["mission_goal"] = "UI/Goal";
    return lc;
}

}  // namespace

json crane(const std::vector<Site>& all) {
    json c = object("Crane", all.front().origin, {0, all.front().yaw, 0});
    add_component(c, main_behaviour());
    add_component(c, level_controller(all));
    json sound = component("AudioSource");
    sound["loop"] = true;
    sound["volume"] = 0.2;
    add_component(c, sound);
    add_child(c, box("Foot", {0, 0.5, 0}, {4.5, 1, 4.5}, "ConcreteGrey"));
    json mast = box("Mast", {0, pivot_height / 2, 0}, {1.6, pivot_height - 1, 1.6}, "CraneYellow");
    show_as(mast, "lattice", static_cast<int>((pivot_height - 1) / 1.6));
    add_child(c, mast);
    // Behind and above the crane, over the spawn spot and the rows.
    // It keeps its framing and draws back when the hook rises out of it.
    json overview = object("Overview", {-24, 24, -12}, {36, 50, 0});
    json watch = component("HookView");
    watch["target"] = "Hook";
    watch["guide"] = "HookCues";
    watch["turn"] = false;
    add_component(overview, watch);
    add_child(c, overview);
    // New containers are set down here, at slew 0 within the arm's reach.
    add_child(c, object("BlocksPlace", {-spawn_radius, container_size.y / 2 + 0.05, 0}));
    json base = object("Base", {}, {-90, 0, 0});
    json body = object("Body");
    add_child(body, upper_works());
    add_child(body, arm());
    add_child(base, body);
    add_child(c, base);
    return c;
}

json hook_and_rope() {
    // The distance from the mast is the arm's level reach at its starting luff, which puts the
    // hook under the arm's tip at slew 0. At 60 degrees, for example, it would be half the arm's
    // length.
    json holder = object("Hook", {-arm_length * std::cos(start_luff * deg), 16, 0});
    // Down to where the old block's tip reached, just into a hooked container's top.
    add_box(holder, {1.0, 1.3, 0.9}, {0, -0.15, 0}, "HookYellow", false);
    show_as(holder, "hook_block");
    json body = component("PhysicsBody");
    // A kinematic body is moved by code and not by forces, so the hook neither falls nor gets
    // pushed about by a container.
    body["kinematic"] = true;
    body["use_gravity"] = false;
    add_component(holder, body);
    json trigger = component("CollisionSphere");
    trigger["radius"] = 0.6;
    trigger["trigger"] = true;
    add_component(holder, trigger);
    json h = component("hook");
    h["main"] = "Crane";
    h["jointTarget"] = "Hook";
    h["helpBoneTransform"] = "Hook/Rig/HelpBone";
    add_component(holder, h);
    json rig = object("Rig");
    add_child(rig, object("HelpBone", {0, -0.5, 0}));
    add_child(holder, rig);
    return holder;
}

// The rope hangs straight down from the holder to the hook: it follows the holder and
// stretches its unit length to the gap.
json rope() {
    // Turned by 90 about x, the rope's z points down. The mesh is one unit long and offset by half
    // of that, so it starts at the object's origin and a stretch along z lengthens it only
    // downwards.
    json r = object("Rope", {}, {90, 0, 0});
    json f = component("FollowPosition");
    f["target"] = "Crane/Base/Body/Arm1/HookHolder";
    add_component(r, f);
    json s = component("BB_TrosScaler");
    s["Hook"] = "Hook";
    s["multiplier"] = 1;
    add_component(r, s);
    add_box(r, {0.12, 0.12, 1}, {0, 0, 0.5}, "RopeBlack", false);
    show_as(r, "tube");
    return r;
}

json main_camera() {
    // Position and rotation repeat the numbers of the crane's Overview mount, but here they count
    // from the scene's origin and there from the crane.
    json camera = object("Main Camera", {-24, 24, -12}, {36, 50, 0});
    camera["tag"] = "MainCamera";
    json cam = component("Camera");
    cam["main"] = true;
    cam["far"] = 600;
    add_component(camera, cam);
    return camera;
}

json container_template(const std::string& name, const std::string& texture) {
    json c = object(name);
    c["tag"] = "Container";
    // The collider is left out of add_box because a CollisionBox of the same size is added below;
    // asking for both would give the container two.
    add_box(c, container_size, {}, texture, false);
    show_as(c, "corrugated", 14);
    json body = component("PhysicsBody");
    body["mass"] = 2;
    body["drag"] = 0.3;
    body["angular_drag"] = 2;
    add_component(c, body);
    json coll = component("CollisionBox");
    coll["size"] = vec(container_size);
    add_component(c, coll);
    json joint = component("BallJoint");
    // The joint sits at the middle of the top face, half a height above the container's centre, so
    // the container hangs from its top.
    joint["anchor"] = vec({0, container_size.y / 2, 0});
    add_component(c, joint);
    json k = component("Container");
    k["height"] = container_size.y;
    k["coll"] = ".";
    add_component(c, k);
    // A little under the middle, so a hanging container rights itself.
    json com = component("GoodsCenterOfMass");
    com["target"] = "./CenterOfMass";
    add_component(c, com);
    add_child(c, object("CenterOfMass", {0, -0.3, 0}));
    json marker = object("Marker", {0, container_size.y / 2 + 1.2, 0});
    add_box(marker, {0.6, 0.6, 0.6}, {}, "MarkerYellow", false);
    add_child(c, marker);
    return c;
}

}  // namespace scenegen::yard
