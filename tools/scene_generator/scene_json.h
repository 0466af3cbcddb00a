#pragma once
// Small builders for scene-file JSON: objects, components, UI boxes and buttons. Numbers
// are rounded to a thousandth so the files stay readable and the same on every machine.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scenegen {

using json = nlohmann::ordered_json;

struct V3 {
    double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }

inline double round3(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0.0" in the files
}
inline json num(double v) { return round3(v); }
inline json vec(V3 v) { return json::array({round3(v.x), round3(v.y), round3(v.z)}); }
inline json vec2(double x, double y) { return json::array({round3(x), round3(y)}); }

// An object with a name; position, rotation (Euler degrees) and the rest are added only
// when they differ from the defaults, so the files read like a designer's.
inline json object(const std::string& name, V3 position = {}, V3 rotation = {}) {
    json o = {{"name", name}};
    if (position.x != 0 || position.y != 0 || position.z != 0) o["position"] = vec(position);
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) o["rotation"] = vec(rotation);
    return o;
}
inline json& inactive(json& o) {
    o["active"] = false;
    return o;
}
inline void add_component(json& o, json component) {
    if (!o.contains("components")) o["components"] = json::array();
    o["components"].push_back(std::move(component));
}
inline void add_child(json& o, json child) {
    if (!o.contains("children")) o["children"] = json::array();
    o["children"].push_back(std::move(child));
}
inline json component(const std::string& type) { return json{{"type", type}}; }

// A box mesh: size and origin offset in mesh units, with a box collider fitted to it.
inline void add_box(json& o, V3 mesh_size, V3 mesh_centre, const std::string& texture, bool collider = true) {
    json r = component("MeshRenderer");
    r["mesh_size"] = vec(mesh_size);
    if (mesh_centre.x != 0 || mesh_centre.y != 0 || mesh_centre.z != 0) r["mesh_offset"] = vec(mesh_centre);
    if (!texture.empty()) r["main_texture"] = texture;
    add_component(o, r);
    if (collider) {
        json c = component("CollisionBox");
        c["size"] = vec(mesh_size);
        if (mesh_centre.x != 0 || mesh_centre.y != 0 || mesh_centre.z != 0) c["center"] = vec(mesh_centre);
        add_component(o, c);
    }
}

// Shows the object's last mesh as one of the renderer's models (see
// engine/render/model_builder.h); its box and collider stay as they are.
inline void show_as(json& o, const std::string& model, int count = 0, double thickness = 0) {
    for (auto it = o["components"].rbegin(); it != o["components"].rend(); ++it) {
        if ((*it)["type"] != "MeshRenderer") continue;
        (*it)["mesh"] = model;
        if (count) (*it)["mesh_count"] = count;
        if (thickness != 0) (*it)["mesh_thickness"] = thickness;
        return;
    }
}

// --- user interface, in canvas pixels ---
// A child box is placed from a point of its parent's box (by default the bottom-left
// corner), so a child of a button is placed from the button, not from the screen.
struct Anchor {
    double x = 0, y = 0;
};
inline constexpr Anchor bottom_left{0, 0}, bottom_right{1, 0}, bottom{0.5, 0}, centre{0.5, 0.5}, top{0.5, 1},
    top_left{0, 1}, top_right{1, 1};

inline json rect(double x, double y, double w, double h, Anchor a = bottom_left) {
    json r = component("RectBox");
    r["anchor_min"] = vec2(a.x, a.y);
    r["anchor_max"] = vec2(a.x, a.y);
    r["anchored_position"] = vec2(x, y);
    r["size"] = vec2(w, h);
    return r;
}
// A box that fills its parent's box.
inline json fill_rect() {
    json r = component("RectBox");
    r["anchor_min"] = vec2(0, 0);
    r["anchor_max"] = vec2(1, 1);
    r["size"] = vec2(0, 0);
    return r;
}
// A menu's backdrop filling its canvas: the renderer draws the picture the sprite names
// ("BackdropYard", "BackdropDusk", "BackdropBridge"); the pointer passes through it.
inline json backdrop(const std::string& sprite) {
    json b = object("Backdrop");
    add_component(b, fill_rect());
    json img = component("Image");
    img["sprite"] = sprite;
    img["raycast_target"] = false;
    add_component(b, img);
    return b;
}
inline json canvas(const std::string& name, int sort_order = 0) {
    json o = object(name);
    json c = component("Canvas");
    if (sort_order) c["sort_order"] = sort_order;
    add_component(o, c);
    json r = component("RectBox");
    r["anchor_min"] = vec2(0, 0);
    r["anchor_max"] = vec2(1, 1);
    add_component(o, r);
    return o;
}
inline json panel(const std::string& name, double x, double y, double w, double h, const std::string& sprite = "",
                  Anchor a = bottom_left) {
    json o = object(name);
    add_component(o, rect(x, y, w, h, a));
    json img = component("Image");
    if (!sprite.empty()) img["sprite"] = sprite;
    add_component(o, img);
    return o;
}
inline json label(const std::string& name, const std::string& text, double x, double y, double w, double h,
                  int font_size = 32, Anchor a = bottom_left) {
    json o = object(name);
    add_component(o, rect(x, y, w, h, a));
    json t = component("Text");
    t["text"] = text;
    t["font_size"] = font_size;
    t["alignment"] = "middle_centre";
    add_component(o, t);
    return o;
}
// A button's words: a label over the whole button that leaves the pointer to the button.
inline json caption(const std::string& text, int font_size = 28) {
    json o = object("Label");
    add_component(o, fill_rect());
    json t = component("Text");
    t["text"] = text;
    t["font_size"] = font_size;
    t["alignment"] = "middle_centre";
    t["raycast_target"] = false;
    add_component(o, t);
    return o;
}
// Words over a button that leave the pointer to the button.
// Tints an object's picture (its stand-in too), e.g. to grey out a locked look.
inline json& tint(json& o, double r, double g, double b) {
    for (auto& c : o["components"])
        if (c["type"] == "Image") c["colour"] = json::array({r, g, b, 1.0});
    return o;
}
inline json& let_pointer_through(json& label_object) {
    for (auto& c : label_object["components"])
        if (c["type"] == "Text") c["raycast_target"] = false;
    return label_object;
}
inline json with_caption(json o, const std::string& text, int font_size = 28) {
    add_child(o, caption(text, font_size));
    return o;
}
inline json binding(const std::string& target, const std::string& cls, const std::string& op,
                    std::optional<json> argument = std::nullopt) {
    json b = {{"target", target}, {"class", cls}, {"operation", op}};
    if (argument) b["argument"] = *argument;
    return b;
}
inline json button(const std::string& name, double x, double y, double w, double h, std::vector<json> on_click,
                   const std::string& sprite = "", Anchor a = bottom_left) {
    json o = panel(name, x, y, w, h, sprite, a);
    json b = component("Button");
    b["on_click"] = json::array();
    for (auto& c : on_click) b["on_click"].push_back(std::move(c));
    add_component(o, b);
    return o;
}

}  // namespace scenegen
