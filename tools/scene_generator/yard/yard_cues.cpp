#include <cmath>

#include "tools/scene_generator/yard/yard_scenes.h"

namespace scenegen::yard {
namespace {

// A drawing only: no collider, and no shadow of its own to be mistaken for a thing.
json drawn(const std::string& name, V3 at, V3 size, const std::string& texture, V3 centre = {}, V3 turn = {}) {
    json o = object(name, at, turn);
    add_box(o, size, centre, texture, false);
    o["components"].back()["casts_shadows"] = false;
    return o;
}

// An outline round a w by l rectangle, lying flat at height y.
void add_frame(json& o, double w, double l, double y, double bar, const std::string& texture) {
    add_child(o, drawn("Left", {-w / 2, y, 0}, {bar, bar / 2, l + bar}, texture));
    add_child(o, drawn("Right", {w / 2, y, 0}, {bar, bar / 2, l + bar}, texture));
    add_child(o, drawn("Front", {0, y, l / 2}, {w + bar, bar / 2, bar}, texture));
    add_child(o, drawn("Back", {0, y, -l / 2}, {w + bar, bar / 2, bar}, texture));
}

json ring(double radius, int segments) {
    json r = object("GroundRing");
    constexpr double pi = 3.14159265358979323846;
    const double piece = 2 * pi * radius / segments * 1.1;
    for (int i = 0; i < segments; ++i) {
        const double a = 2 * pi * i / segments;
        add_child(r, drawn("Arc" + std::to_string(i), {radius * std::sin(a), 0, radius * std::cos(a)}, {piece, 0.06, 0.22},
                           "CueCyan", {}, {0, a * 180 / pi, 0}));
    }
    add_child(r, drawn("Dot", {}, {0.3, 0.06, 0.3}, "CueCyan"));
    return r;
}

}  // namespace

json hook_cues() {
    json g = object("HookCues");
    json guide = component("HookGuide");
    guide["craneHook"] = "Hook";
    guide["main"] = "Crane";
    guide["plumbLine"] = "HookCues/PlumbLine";
    guide["groundRing"] = "HookCues/GroundRing";
    guide["takeMark"] = "HookCues/TakeMark";
    guide["dropMark"] = "HookCues/DropMark";
    guide["dropReach"] = 1.2;
    add_component(g, guide);
    // One unit long, hanging from its origin; the guide stretches it to the ground.
    add_child(g, drawn("PlumbLine", {}, {0.08, 1, 0.08}, "CueCyan", {0, -0.5, 0}));
    add_child(g, ring(1.3, 16));
    json take = object("TakeMark");
    add_frame(take, container_size.x, container_size.z, 0.05, 0.3, "CueWhite");
    add_child(g, inactive(take));
    // Round the drop place's floor and up its corners, so it shows past the load.
    json drop = object("DropMark");
    const double floor = -container_size.y / 2 + 0.12;
    add_frame(drop, container_size.x + 0.3, container_size.z + 0.3, floor, 0.35, "CueLightYellow");
    for (int i = 0; i < 4; ++i) {
        const double x = (i % 2 ? 1 : -1) * (container_size.x + 0.3) / 2, z = (i / 2 ? 1 : -1) * (container_size.z + 0.3) / 2;
        add_child(drop, drawn("Post" + std::to_string(i), {x, 0, z}, {0.25, container_size.y + 0.5, 0.25}, "CueLightYellow"));
    }
    add_child(g, inactive(drop));
    return g;
}

json hook_follow_view() {
    json v = object("HookView");
    json h = component("HookView");
    h["target"] = "Hook";
    h["crane"] = "Crane";
    h["follow"] = true;
    // Behind the hook as seen from the crane, a little to the side, looking out past it.
    h["offset"] = vec({4, 7, -13});
    h["guide"] = "HookCues";
    h["lookBelow"] = 2.5;
    add_component(v, h);
    return v;
}

}  // namespace scenegen::yard
