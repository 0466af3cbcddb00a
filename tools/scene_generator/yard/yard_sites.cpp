/*
 * Turns a site's numbers into scene objects: its ground, its obstacles and the containers each
 * level leaves behind, and builds the one row of drop places the levels share. site_scenery
 * gathers a site under one object placed at its origin, so everything below is laid out in the
 * site's frame. Finished parts and drop places use the same offsets and the same container looks,
 * so a container left standing matches the one that was set down there. Scripts find these objects
 * by name and path, so names must change together with the paths that use them.
 */
#include "tools/scene_generator/yard/yard_scenes.h"

namespace scenegen::yard {

// The containers' looks, also the names of the templates the drop places spawn.
const char* const container_looks[row_places] = {"ContainerGreen", "ContainerBlue", "ContainerRed",
                                                 "ContainerOrange"};

namespace {

constexpr const char* floor_layer = "TerrainForRaycast";

// Takes the middle of the box, not its bottom. Ground, obstacles and finished containers all pass
// through here and so share the floor layer.
json solid_box(const std::string& name, V3 centre, V3 size, const std::string& texture, double yaw = 0) {
    json o = object(name, centre, {0, yaw, 0});
    o["layer"] = floor_layer;
    add_box(o, size, {}, texture, true);
    return o;
}

// The ground is the hook's floor; the port's ends at the quay edge, with water beyond.
json ground(const Site& s) {
    const bool quay = s.stem == "Port";
    // The top lies at y 0, being 1 thick about -0.5. The port's ground runs from z -45 to 15,
    // where its water begins; the others run from -40 to 50.
    json g = solid_box("Ground", {0, -0.5, quay ? -15.0 : 5.0}, {90, 1, quay ? 60.0 : 90.0}, s.ground);
    g["tag"] = "ground";
    return g;
}

}  // namespace

json site_scenery(const Site& s) {
    json site = object(s.stem, s.origin, {0, s.yaw, 0});
    add_child(site, ground(s));
    if (s.stem == "Port") {
        json water = object("Water", {0, -1.2, 40});
        add_box(water, {90, 0.4, 50}, {}, "SeaWater", false);
        add_child(site, water);
    }
    add_child(site, object("CraneStand"));
    for (const Obstacle& o : s.obstacles) {
        // An obstacle is given by its bottom centre, so it is raised by half its height: a stack 5
        // high is centred at 2.5.
        json ob = solid_box(o.name, o.at + V3{0, o.size.y / 2, 0}, o.size, o.texture, o.yaw);
        if (!o.model.empty()) show_as(ob, o.model, o.model_count);
        add_component(ob, component("Obstacles"));
        add_child(site, ob);
    }
    json structure = object("Structure");
    for (std::size_t v = 0; v < s.levels.size(); ++v) add_child(structure, structure_part(s, static_cast<int>(v)));
    add_child(site, structure);
    return site;
}

// What a level leaves standing: its containers, where its drop places put them. Hidden
// in the scene; the level set-up shows the parts of the levels played before.
json structure_part(const Site& s, int level) {
    // The index is not checked; level must be within s.levels.
    const LevelPart& l = s.levels[static_cast<std::size_t>(level)];
    // The part itself carries the row's origin and turn, so its children need only the plain step
    // along x. With start 2 they are C2 at 5.2 and C3 at 7.8.
    json part = object("Part" + std::to_string(level), l.at, {0, s.row_yaw, 0});
    inactive(part);
    for (int i = l.start; i < row_places; ++i) {
        json c = solid_box("C" + std::to_string(i), {i * row_step, container_size.y / 2, 0}, container_size,
                           container_looks[i]);
        show_as(c, "corrugated", 14);
        c["tag"] = "ContainerStay";
        add_child(part, c);
    }
    return part;
}

json drop_places() {
    json group = object("DropPlaces");
    for (int i = 0; i < row_places; ++i) {
        json dp = object("DP" + std::to_string(i), {i * row_step, container_size.y / 2, 0});
        json trigger = component("CollisionBox");
        // Slightly smaller than a container: 2.2 wide against a step of 2.6, which leaves 0.4
        // between neighbouring triggers.
        trigger["size"] = vec({container_size.x - 0.2, container_size.y - 0.2, container_size.z - 0.4});
        trigger["trigger"] = true;
        add_component(dp, trigger);
        json place = component("DropPlace");
        place["cargoTemplate"] = container_looks[i];
        place["main"] = "Crane";
        place["myHook"] = "Hook";
        add_component(dp, place);
        json marker = object("Marker");
        // The pad's middle ends up 0.06 over the row's base, so its underside clears the surface
        // by 0.02.
        json pad = object("Pad", {0, -container_size.y / 2 + 0.06, 0});
        add_box(pad, {container_size.x, 0.08, container_size.z}, {}, "MarkerGreen", false);
        add_child(marker, pad);
        json arrow = object("Arrow", {0, container_size.y / 2 + 2.5, 0});
        add_box(arrow, {0.7, 1.6, 0.7}, {}, "MarkerGreen", false);
        add_child(marker, arrow);
        add_child(dp, marker);
        add_child(group, inactive(dp));
    }
    return group;
}

json goods_controller() {
    json g = object("Goods");
    json gc = component("GoodsController");
    gc["main"] = "Crane";
    gc["goodsToWin"] = row_places;
    json places = json::array();
    // These paths must match the group and object names given in drop_places, in the same order.
    for (int i = 0; i < row_places; ++i) places.push_back("DropPlaces/DP" + std::to_string(i));
    gc["dropPlaces"] = places;
    gc["blocksPlace"] = "Crane/BlocksPlace";
    add_component(g, gc);
    return g;
}

}  // namespace scenegen::yard
