#include <string>

#include "tools/scene_generator/yard_classic/yard_classic_scenes.h"

// The legacy levels' own objects, on the first site's free side (+x), away from the
// spawn spot (-x) and the rows (+z) the containers go to. The crane stands at the origin
// and reaches 3.8 to 19 units out.
namespace scenegen::yard_classic {
namespace {

json solid(const std::string& name, V3 at, V3 size, const std::string& texture) {
    json o = object(name, at);
    add_box(o, size, {0, size.y / 2, 0}, texture, true);
    return o;
}

// Draws the object's last mesh as a model in a box of its own; the collider fitted to the
// old box stays as it was.
json& drawn_as(json& o, const std::string& model, int count, V3 mesh_size, V3 mesh_centre) {
    show_as(o, model, count);
    for (auto it = o["components"].rbegin(); it != o["components"].rend(); ++it) {
        if ((*it)["type"] != "MeshRenderer") continue;
        (*it)["mesh_size"] = vec(mesh_size);
        (*it)["mesh_offset"] = vec(mesh_centre);
        break;
    }
    return o;
}

// Drops the object's drawing and keeps its collider.
json& undrawn(json& o) {
    auto& cs = o["components"];
    for (auto it = cs.begin(); it != cs.end(); ++it)
        if ((*it)["type"] == "MeshRenderer") {
            cs.erase(it);
            break;
        }
    return o;
}

json marker(double height) {
    json m = object("Marker", {0, height, 0});
    add_box(m, {0.6, 0.6, 0.6}, {}, "MarkerYellow", false);
    return m;
}

// A patch of soft ground the bucket digs, its surface 0.1 over the yard's floor.
json terrain() {
    json t = object("Terrain", {4, 0, -8});
    t["tag"] = "terrain";
    t["layer"] = "TerrainForRaycast";
    json hf = component("HeightfieldTerrain");
    hf["size"] = vec({16, 2, 16});
    hf["heightmap_resolution"] = 33;
    hf["alphamap_resolution"] = 32;
    hf["alpha_layers"] = 3;
    hf["base_height"] = 0.05;
    add_component(t, hf);
    json d = component("TerrainDeformer");
    d["terrainDeformationTextureNum"] = 1;
    add_component(t, d);
    return t;
}

json dig_place(const std::string& level, bool bricks) {
    json p = object("DigPlace", {12, 0.1, 0});
    p["tag"] = "DiggingPlace";
    json box = component("CollisionBox");
    box["size"] = vec({4, 3, 4});
    box["trigger"] = true;
    add_component(p, box);
    json d = component("DigPlace");
    d["highlight"] = "Levels/" + level + "/DigPlace/Marker";
    d["bricks"] = bricks;
    add_component(p, d);
    add_child(p, marker(4));
    if (bricks) {
        json pile = object("Pile", {0, 0.4, 0});
        add_box(pile, {2.4, 0.8, 2.4}, {}, "RustRed", false);
        add_child(p, pile);
    }
    return p;
}

// The truck: its trigger reaches high, so a bucket swung over it empties into it.
json truck(const std::string& level, bool bricks) {
    json t = object("Truck", {0, 0, -12});
    // Wheels under a flat bed; the cab stands on the bed's front.
    json chassis = solid("Chassis", {0, 0, 0}, {3, 1.2, 6}, "TruckBlue");
    add_child(t, drawn_as(chassis, "truck", 3, {3, 1.3, 6.4}, {0, 0.6, -0.1}));
    add_child(t, solid("Cab", {0, 1.2, 2.2}, {3, 1.6, 1.6}, "CabYellow"));
    json trigger = component("CollisionBox");
    trigger["size"] = vec({4, 40, 5});
    trigger["center"] = vec({0, 20, -0.6});
    trigger["trigger"] = true;
    add_component(t, trigger);
    json tr = component("truck");
    const std::string at = "Levels/" + level + "/Truck/";
    tr["highlight"] = at + "Marker";
    tr["ground_model"] = at + "Load";
    tr["brick_model"] = at + "Bricks";
    tr["drops_needed"] = 1;
    tr["ground_model_stages"] = json::array({1.5, 1.9, 2.3});
    tr["bricks"] = bricks;
    add_component(t, tr);
    add_child(t, marker(6));
    json load = object("Load", {0, 1.5, -0.6});
    add_box(load, {2.6, 0.8, 3.6}, {}, "DirtGround", false);
    add_child(t, inactive(load));
    json brick_load = object("Bricks", {0, 1.6, -0.6});
    add_box(brick_load, {2.4, 0.8, 2.4}, {}, "RustRed", false);
    add_child(t, inactive(brick_load));
    return t;
}

// The skip the hook digs with, drawn round the hook: the crane's bucket itself is a
// trigger on the hook and shows nothing, and other levels' hooks carry no skip.
json bucket_look() {
    json b = object("BucketLook");
    json follow = component("FollowPosition");
    follow["target"] = "CRAHOOK";
    add_component(b, follow);
    add_box(b, {1.8, 1.8, 1.8}, {0, -0.5, 0}, "BucketOrange", false);
    show_as(b, "bucket");
    return b;
}

// A crate the hook picks up at a touch and carries under it.
json crate_at(const std::string& name, V3 at) {
    json c = object(name, at);
    c["tag"] = "crate";
    add_box(c, {1.6, 1.6, 1.6}, {}, "CratesWood", false);
    json body = component("PhysicsBody");
    body["mass"] = 1;
    add_component(c, body);
    json box = component("CollisionBox");
    box["size"] = vec({1.6, 1.6, 1.6});
    add_component(c, box);
    add_component(c, component("crate"));
    return c;
}

// A loose load on a ball joint: a tap hangs it from a point just over it, another lets go.
json drag_body(const std::string& name, V3 at) {
    json b = object(name, at);
    add_box(b, {1.2, 1.2, 1.2}, {}, "ContainerGreen", false);
    show_as(b, "corrugated", 6);
    json body = component("PhysicsBody");
    body["mass"] = 1;
    add_component(b, body);
    json box = component("CollisionBox");
    box["size"] = vec({1.2, 1.2, 1.2});
    add_component(b, box);
    json joint = component("BallJoint");
    joint["anchor"] = vec({0, 0.6, 0});
    add_component(b, joint);
    add_component(b, component("DragRigidbody"));
    return b;
}

}  // namespace

json level_objects(int n) {
    const std::string name = "Level" + std::to_string(n);
    json g = object(name);
    inactive(g);
    if (is_dig_level(n)) {
        // Level 4 takes a pile of bricks whole; the others dig earth.
        const bool bricks = n == 4;
        add_child(g, terrain());
        add_child(g, dig_place(name, bricks));
        add_child(g, truck(name, bricks));
        add_child(g, bucket_look());
    }
    if (n == 2 || n == 3 || n == 9)
        for (int i = 0; i < (n == 9 ? 3 : 2); ++i)
            add_child(g, crate_at("Crate" + std::to_string(i), {9.0 + 2.2 * i, 0.8, 7}));
    if (n == 6 || n == 10)
        for (int i = 0; i < 2; ++i) add_child(g, drag_body("Load" + std::to_string(i), {8.0 + 2.5 * i, 0.6, -6}));
    if (is_storm_level(n)) {
        json cloud = object("StormCloud", {6, 40, 10});
        add_box(cloud, {60, 4, 60}, {}, "ConcreteGrey", false);
        add_child(g, cloud);
    }
    return g;
}

json ship() {
    // Moored beyond the rows, out of the crane's reach, where the overview sees it past
    // the stack rather than behind the mast.
    json s = object("Ship", {-2, 0, 28});
    inactive(s);
    json sway = component("SwayShip");
    sway["eulerBase"] = vec({3, 0, 4});
    sway["multSin"] = 0.8;
    sway["multSlerp"] = 1;
    add_component(s, sway);
    // One ship model over both colliders: its hull's deck meets the hull box's top, its
    // house stands where the bridge box does.
    json hull = solid("Hull", {0, -1, 0}, {6, 3, 14}, "RustRed");
    add_child(s, drawn_as(hull, "ship", 0, {6, 7.5, 14}, {0, 3.75, 0}));
    json bridge = solid("Bridge", {0, 2, -4}, {4, 3, 3}, "SteelGrey");
    add_child(s, undrawn(bridge));
    return s;
}

json shared_templates() {
    json windsock = object("Windsock", {16, 0, -2});
    add_box(windsock, {0.3, 6, 0.3}, {0, 3, 0}, "SteelGrey", false);
    show_as(windsock, "tube");
    json sock = object("Sock", {0.8, 5.8, 0});
    add_box(sock, {1.6, 0.5, 0.5}, {}, "RustRed", false);
    show_as(sock, "tube");
    add_child(windsock, sock);
    json t = json::object();
    t["Windsock"] = windsock;
    return t;
}

}  // namespace scenegen::yard_classic
