#include "engine/core/scene_loader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

namespace {
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const std::vector<std::string> object_keys = {"name", "id", "tag", "layer", "active", "survives", "position",
                                              "rotation", "scale", "template", "components", "children"};
}  // namespace

struct SceneLoader::Scope {
    SceneObject* template_root = nullptr;                      // set inside a template
    std::vector<std::unique_ptr<SceneObject>>* roots = nullptr;  // the scene's new roots
    std::map<std::string, SceneObject*> ids;
    // Roots by name, in order, built once for resolving.
    std::unordered_map<std::string, std::vector<SceneObject*>> roots_by_name;
    struct Pending {
        std::string ref;
        std::string place;
        std::function<std::string(SceneObject&)> assign;
    };
    std::vector<Pending> pending;
};

class SceneLoader::Context : public LoadContext {
public:
    Context(SceneLoader& loader, Scope& scope) : loader_(loader), scope_(scope) {}
    [[noreturn]] void fail(const std::string& message) override { loader_.fail(place, message); }
    void defer_reference(const std::string& ref, std::function<std::string(SceneObject&)> assign) override {
        scope_.pending.push_back({ref, place, std::move(assign)});
    }
    SceneObject* find_template(const std::string& name) override { return loader_.template_named(name, place); }

private:
    SceneLoader& loader_;
    Scope& scope_;
};

SceneLoader::SceneLoader(World& world, std::filesystem::path assets_dir)
    : world_(world), assets_dir_(std::move(assets_dir)) {}

void SceneLoader::fail(const std::string& place, const std::string& message) {
    throw SceneError(file_ + (place.empty() ? "" : ": " + place) + ": " + message);
}

BuiltScene SceneLoader::build(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        BuiltScene b;
        b.error = file.string() + ": cannot open the scene file";
        return b;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        BuiltScene b;
        // The library's text carries the line and column.
        std::string what = e.what();
        const auto pos = what.find("parse error");
        b.error = file.string() + ": malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos));
        return b;
    }
    return build(doc, file.string());
}

BuiltScene SceneLoader::build(const nlohmann::json& doc, const std::string& file) {
    BuiltScene out;
    file_ = file;
    doc_ = &doc;
    out_ = &out;
    try {
        if (!doc.is_object()) fail("", "a scene file holds one JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "templates") fail(it.key(), "unknown key");
        if (doc.contains("templates")) {
            const auto& t = doc["templates"];
            if (!t.is_object()) fail("templates", "expected an object of named templates");
            for (auto it = t.begin(); it != t.end(); ++it) template_named(it.key(), "templates");
        }
        Scope scene;
        scene.roots = &out.roots;
        if (doc.contains("objects")) {
            const auto& objs = doc["objects"];
            if (!objs.is_array()) fail("objects", "expected a list of objects");
            for (std::size_t i = 0; i < objs.size(); ++i)
                out.roots.push_back(build_object(objs[i], scene, false, "objects[" + std::to_string(i) + "]"));
        }
        resolve(scene);
        out.ok = true;
    } catch (const SceneError& e) {
        out.ok = false;
        out.error = e.what();
        out.roots.clear();
        out.templates.clear();
    } catch (const nlohmann::json::exception& e) {
        out.ok = false;
        out.error = file_ + ": " + e.what();
        out.roots.clear();
        out.templates.clear();
    }
    out_ = nullptr;
    doc_ = nullptr;
    return out;
}

SceneObject* SceneLoader::template_named(const std::string& name, const std::string& place) {
    for (auto& [n, t] : out_->templates)
        if (n == name) return t.get();
    if (building_[name]) fail(place, "template \"" + name + "\" contains itself");

    const nlohmann::json* body = nullptr;
    nlohmann::json shared;
    std::string tplace;
    const std::string saved_file = file_;
    if (doc_ && doc_->contains("templates") && (*doc_)["templates"].contains(name)) {
        body = &(*doc_)["templates"][name];
        tplace = "templates." + name;
    } else {
        const auto path = assets_dir_ / "templates" / (name + ".json");
        std::ifstream in(path, std::ios::binary);
        if (!in) fail(place, "no template \"" + name + "\" (not in the file, no " + path.string() + ")");
        try {
            shared = nlohmann::json::parse(in);
        } catch (const nlohmann::json::parse_error& e) {
            file_ = path.string();
            fail("", std::string("malformed JSON: ") + e.what());
        }
        body = &shared;
        file_ = path.string();
    }
    building_[name] = true;
    Scope scope;
    auto root = build_object(*body, scope, true, tplace);
    scope.template_root = root.get();
    resolve(scope);
    building_[name] = false;
    file_ = saved_file;
    SceneObject* raw = root.get();
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.template_ = true;
        for (auto& ch : o.children_) mark(*ch);
    };
    mark(*raw);
    out_->templates.emplace_back(name, std::move(root));
    return raw;
}

std::unique_ptr<SceneObject> SceneLoader::build_object(const nlohmann::json& j, Scope& scope, bool in_template,
                                                       const std::string& place) {
    if (!j.is_object()) fail(place, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(object_keys.begin(), object_keys.end(), it.key()) == object_keys.end())
            fail(place + "." + it.key(), "unknown key");

    std::unique_ptr<SceneObject> obj;
    if (j.contains("template")) {
        if (!j["template"].is_string()) fail(place + ".template", "expected a template name");
        SceneObject* t = template_named(j["template"].get<std::string>(), place + ".template");
        RemapTable map;
        std::vector<Component*> copies;
        obj = world_.clone_tree(*t, map, copies);
        for (Component* c : copies)
            for (auto& f : c->info_->fields)
                if (f.remap) f.remap(*c, map);
    } else {
        obj = std::make_unique<SceneObject>(world_, "Object");
    }
    if (!scope.template_root && in_template) scope.template_root = obj.get();
    apply_object_keys(*obj, j, scope, in_template, place);
    return obj;
}

void SceneLoader::apply_object_keys(SceneObject& o, const nlohmann::json& j, Scope& scope, bool in_template,
                                    const std::string& place) {
    auto vec3 = [&](const char* key, Vec3 fallback) {
        auto found = j.find(key);
        if (found == j.end()) return fallback;
        const auto& v = *found;
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            fail(place + "." + key, "expected [x, y, z]");
        return Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    };
    if (auto f_name = j.find("name"); f_name != j.end()) {
        if (!(*f_name).is_string()) fail(place + ".name", "expected text");
        o.name_ = (*f_name).get<std::string>();
    }
    if (o.name_.find('/') != std::string::npos) fail(place + ".name", "a name cannot contain '/'");
    if (auto f_id = j.find("id"); f_id != j.end()) {
        if (!(*f_id).is_string()) fail(place + ".id", "expected text");
        const auto id = (*f_id).get<std::string>();
        if (scope.ids.count(id)) fail(place + ".id", "id \"" + id + "\" is used twice");
        scope.ids[id] = &o;
    }
    if (auto f_tag = j.find("tag"); f_tag != j.end()) {
        if (!(*f_tag).is_string()) fail(place + ".tag", "expected text");
        o.tag_ = (*f_tag).get<std::string>();
    }
    if (auto f_layer = j.find("layer"); f_layer != j.end()) {
        const auto& l = (*f_layer);
        int layer = -1;
        if (l.is_number_integer()) {
            layer = l.get<int>();
        } else if (l.is_string()) {
            layer = world_.layer_index(l.get<std::string>());
            if (layer < 0) fail(place + ".layer", "no layer named \"" + l.get<std::string>() + "\" in the game profile");
        } else {
            fail(place + ".layer", "expected a layer number or name");
        }
        if (layer < 0 || layer > 31) fail(place + ".layer", "layer " + std::to_string(layer) + " is outside 0..31");
        o.layer_ = layer;
    }
    if (auto f_active = j.find("active"); f_active != j.end()) {
        if (!(*f_active).is_boolean()) fail(place + ".active", "expected true or false");
        o.active_self_ = (*f_active).get<bool>();
    }
    if (auto f_survives = j.find("survives"); f_survives != j.end()) {
        if (!(*f_survives).is_boolean()) fail(place + ".survives", "expected true or false");
        o.survives_ = (*f_survives).get<bool>();
    }
    o.transform_.local_position_ = vec3("position", o.transform_.local_position_);
    if (j.find("rotation") != j.end()) o.transform_.local_rotation_ = quat_from_euler(vec3("rotation", {}));
    o.transform_.local_scale_ = vec3("scale", o.transform_.local_scale_);

    if (auto f_components = j.find("components"); f_components != j.end()) {
        const auto& comps = (*f_components);
        if (!comps.is_array()) fail(place + ".components", "expected a list of components");
        for (std::size_t i = 0; i < comps.size(); ++i) {
            const std::string cplace = place + ".components[" + std::to_string(i) + "]";
            const auto& cj = comps[i];
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                fail(cplace, "a component needs a \"type\"");
            const auto type = cj["type"].get<std::string>();
            const ClassInfo* info = ClassRegistry::instance().find(type);
            if (!info || !info->make) fail(cplace, "unknown component class \"" + type + "\"");
            if (info->type == typeid(Transform)) fail(cplace, "every object has its transform already");
            auto c = info->create();
            c->owner_ = &o;
            c->info_ = info;
            Context ctx(*this, scope);
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                if (it.key() == "type") continue;
                // Reuses the buffer: one allocation per load, not per field.
                ctx.place.assign(cplace).append(".").append(it.key());
                if (it.key() == "enabled") {
                    if (!it->is_boolean()) fail(ctx.place, "expected true or false");
                    c->enabled_ = it->get<bool>();
                    continue;
                }
                const FieldInfo* f = info->field(it.key());
                if (!f) fail(ctx.place, "unknown field of " + type);
                f->read(*c, *it, ctx);
            }
            o.components_.push_back(std::move(c));
            SceneObject::structure_changed();
        }
    }
    if (auto f_children = j.find("children"); f_children != j.end()) {
        const auto& ch = (*f_children);
        if (!ch.is_array()) fail(place + ".children", "expected a list of objects");
        for (std::size_t i = 0; i < ch.size(); ++i) {
            auto child = build_object(ch[i], scope, in_template, place + ".children[" + std::to_string(i) + "]");
            child->parent_ = &o;
            o.children_.push_back(std::move(child));
            SceneObject::structure_changed();
        }
    }
}

SceneObject* SceneLoader::resolve_in_scope(const std::string& ref, Scope& scope) {
    if (!ref.empty() && ref[0] == '#') {
        auto it = scope.ids.find(ref.substr(1));
        return it == scope.ids.end() ? nullptr : it->second;
    }
    if (scope.template_root) {
        if (ref == ".") return scope.template_root;
        if (ref.rfind("./", 0) == 0) return scope.template_root->find_path(std::string_view(ref).substr(2));
        return nullptr;
    }
    const auto slash = ref.find('/');
    const std::string first = ref.substr(0, slash);
    const std::string_view rest = slash == std::string::npos ? std::string_view{} : std::string_view(ref).substr(slash + 1);
    auto it = scope.roots_by_name.find(first);
    if (it == scope.roots_by_name.end()) return nullptr;
    for (SceneObject* r : it->second) {
        if (rest.empty()) return r;
        if (SceneObject* o = r->find_path(rest)) return o;
    }
    return nullptr;
}

void SceneLoader::resolve(Scope& scope) {
    if (!scope.template_root && !scope.pending.empty()) {
        // The new scene's roots first, then the survivors of the old one.
        if (scope.roots)
            for (auto& r : *scope.roots) scope.roots_by_name[r->name_].push_back(r.get());
        for (auto& r : world_.roots_)
            if (r->survives_) scope.roots_by_name[r->name_].push_back(r.get());
    }
    for (auto& p : scope.pending) {
        SceneObject* o = resolve_in_scope(p.ref, scope);
        if (!o) fail(p.place, "no object \"" + p.ref + "\"");
        const std::string err = p.assign(*o);
        if (!err.empty()) fail(p.place, err);
    }
    scope.pending.clear();
}

}  // namespace crane
