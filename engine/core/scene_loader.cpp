/*
 * Turns scene JSON into a tree of objects that the caller receives whole or not at all. Building
 * goes depth first: each object starts empty or as a copy of a template, then its own keys are
 * laid over it, then its children are built the same way. References between objects are only
 * noted on the way and are resolved once every object of their scope exists. Templates are built
 * on demand, once per load, each in a scope of its own. A fault at any depth is thrown as a
 * SceneError and comes out of build() as text. Running totals for the load stop oversized scenes
 * early.
 */
#include "engine/core/scene_loader.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/asset_ref.h"
#include "engine/core/class_builder.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/name_registry.h"
#include "engine/core/world.h"
#include "engine/core/world_limit.h"

namespace crane {

namespace {
// Carries a finished message from any depth up to build(), which turns it into the result's error.
// It does not leave this file as an exception.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Any other key is refused, so a key newly handled in apply_object_keys has to be listed here as
// well.
const std::vector<std::string> object_keys = {"name", "id", "tag", "layer", "active", "survives", "position",
                                              "rotation", "scale", "template", "components", "children"};
}  // namespace

// The space in which ids and references are looked up: the scene as a whole, or the body of one
// template. Because each template has its own, two templates may use the same id, and the scene
// cannot reach an id inside a template.
struct SceneLoader::Scope {
    SceneObject* template_root = nullptr;                      // set inside a template
    std::vector<std::unique_ptr<SceneObject>>* roots = nullptr;  // the scene's new roots
    std::map<std::string, SceneObject*> ids;
    // Roots by name, in order, built once for resolving.
    std::unordered_map<std::string, std::vector<SceneObject*>> roots_by_name;
    // A reference read before its target may exist. The place is copied here because the context's
    // own moves on to the next field; assign returns an empty string when it accepts the object,
    // otherwise the reason it does not.
    struct Pending {
        std::string ref;
        std::string place;
        std::function<std::string(SceneObject&)> assign;
    };
    std::vector<Pending> pending;
};

// What a field reader sees of the loader. The caller sets place before each read, so failures,
// deferred references and template lookups all name the field being read.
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

// Gives "file: place: message", for example "a.json: objects[2].layer: layer 40 is outside 0..31".
// An empty place leaves out the middle part.
void SceneLoader::fail(const std::string& place, const std::string& message) {
    throw SceneError(file_ + (place.empty() ? "" : ": " + place) + ": " + message);
}

// A file that cannot be read comes back as a failed result with the reader's own message, so
// callers handle it like a fault in the scene.
BuiltScene SceneLoader::build(const std::filesystem::path& file) {
    JsonDocument read = read_json_file(file, "scene file");
    if (!read.ok) {
        BuiltScene b;
        b.error = std::move(read.error);
        return b;
    }
    return build(read.doc, file.string());
}

// The totals start at zero for each load. doc_ and out_ point at the caller's document and at the
// local result, and template_named needs both, so they are set before anything is built and
// cleared before returning.
BuiltScene SceneLoader::build(const nlohmann::json& doc, const std::string& file) {
    BuiltScene out;
    file_ = file;
    doc_ = &doc;
    out_ = &out;
    depth_ = 0;
    objects_ = 0;
    map_bytes_ = 0;
    try {
        if (!doc.is_object()) fail("", "a scene file holds one JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "templates") fail(it.key(), "unknown key");
        if (doc.contains("templates")) {
            const auto& t = doc["templates"];
            if (!t.is_object()) fail("templates", "expected an object of named templates");
            // Every template in the file is built, even one that no object uses, so its mistakes
            // are reported too. Their order in the file does not matter: one that needs another
            // builds it first, and the later turn finds it done.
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
        // Only now do all the roots exist, so an object may refer to one that stands later in the
        // list.
        resolve(scene);
        out.ok = true;
    } catch (const SceneError& e) {
        out.ok = false;
        out.error = e.what();
        // Whatever was built before the fault is dropped, so a failed result holds no half-made
        // scene.
        out.roots.clear();
        out.templates.clear();
    } catch (const nlohmann::json::exception& e) {
        // Raised by the JSON library itself, so only the file can be named, not the place within
        // it.
        out.ok = false;
        out.error = file_ + ": " + e.what();
        out.roots.clear();
        out.templates.clear();
    }
    out_ = nullptr;
    doc_ = nullptr;
    return out;
}

// Looks among the templates already built in this load, then in the scene file, then in the assets
// folder, so a scene's own template hides a shared one of the same name. The returned pointer is
// owned by the result being built.
SceneObject* SceneLoader::template_named(const std::string& name, const std::string& place) {
    for (auto& [n, t] : out_->templates)
        if (n == name) return t.get();
    // If A holds B and B holds A, A is still marked as being built when B asks for it, and the
    // load fails here instead of recursing without end.
    if (building_[name]) fail(place, "template \"" + name + "\" contains itself");

    const nlohmann::json* body = nullptr;
    // Declared out here because body points into it until the template has been built.
    nlohmann::json shared;
    std::string tplace;
    // While a shared template is built, file_ names its file so that messages point there; the
    // asking file's name is put back afterwards.
    const std::string saved_file = file_;
    if (doc_ && doc_->contains("templates") && (*doc_)["templates"].contains(name)) {
        body = &(*doc_)["templates"][name];
        tplace = "templates." + name;
    } else {
        // Only a plain name may become a file name, so a template stays inside templates/.
        if (!is_plain_asset_name(name))
            fail(place, "template name " + json_excerpt(name) +
                            " is not a plain name (letters, digits, blanks, '_', '-', '.')");
        const auto path = assets_dir_ / "templates" / (name + ".json");
        if (!std::filesystem::is_regular_file(path))
            fail(place, "no template \"" + name + "\" (not in the file, no " + path.string() + ")");
        JsonDocument read = read_json_file(path, "template file");
        if (!read.ok) {
            file_ = path.string();
            throw SceneError(read.error);
        }
        shared = std::move(read.doc);
        body = &shared;
        file_ = path.string();
    }
    building_[name] = true;
    Scope scope;
    auto root = build_object(*body, scope, true, tplace);
    scope.template_root = root.get();
    // Done before the template is handed out, so the copies made from it start with their inner
    // references already set.
    resolve(scope);
    building_[name] = false;
    file_ = saved_file;
    SceneObject* raw = root.get();
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.template_ = true;
        for (auto& ch : o.children_) mark(*ch);
    };
    mark(*raw);
    // Added only when complete, so inner templates come before those that use them. If the vector
    // grows it moves the owning pointers, not the objects, and raw stays valid.
    out_->templates.emplace_back(name, std::move(root));
    return raw;
}

// Makes one object and everything below it. All errors are thrown, and the unique_ptr frees the
// partly built tree on the way out.
std::unique_ptr<SceneObject> SceneLoader::build_object(const nlohmann::json& j, Scope& scope, bool in_template,
                                                       const std::string& place) {
    // Children and templates inside templates both go one level down.
    struct Level {
        // A destructor does the counting down, so the depth is also right after a throw. A
        // template built on demand by an object at level 3 has its root at level 4.
        int& depth;
        explicit Level(int& d) : depth(++d) {}
        ~Level() { --depth; }
    } level(depth_);
    if (depth_ > max_object_nesting)
        fail(place, "objects nest deeper than " + std::to_string(max_object_nesting) + " levels");
    // Tested before the loop, since key() on anything but an object throws the library's own
    // error, which has no place.
    if (!j.is_object()) fail(place, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(object_keys.begin(), object_keys.end(), it.key()) == object_keys.end())
            fail(place + "." + it.key(), "unknown key");

    std::unique_ptr<SceneObject> obj;
    if (j.contains("template")) {
        if (!j["template"].is_string()) fail(place + ".template", "expected a template name");
        SceneObject* t = template_named(j["template"].get<std::string>(), place + ".template");
        // Counted before copying, so a template that doubles at each level stops here.
        std::size_t objects = 0, bytes = 0;
        // Adds up the whole tree, components included. If each template holds two copies of the
        // one before, twenty steps already make over a million objects.
        std::function<void(const SceneObject&)> count = [&](const SceneObject& o) {
            ++objects;
            for (const auto& c : o.components_) bytes += c->bytes_on_create();
            for (const auto& ch : o.children_) count(*ch);
        };
        count(*t);
        add_objects(objects, place);
        // Map bytes count only for what stands in the scene: a template with 3 MiB of maps adds
        // nothing itself, and 6 MiB when placed twice.
        if (!in_template) add_map_bytes(bytes, place);
        RemapTable map;
        std::vector<Component*> copies;
        obj = world_.clone_tree(*t, map, copies);
        // The copied fields may still refer to objects of the template. The table is complete only
        // once the whole tree is cloned, so remapping waits until then.
        for (Component* c : copies)
            for (auto& f : c->info_->fields)
                if (f.remap) f.remap(*c, map);
    } else {
        add_objects(1, place);
        obj = std::make_unique<SceneObject>(world_, "Object");
    }
    // The outermost object is built first, so it becomes the root; children find the pointer
    // already set.
    if (!scope.template_root && in_template) scope.template_root = obj.get();
    apply_object_keys(*obj, j, scope, in_template, place);
    return obj;
}

// Changes only what the JSON mentions, so a template copy keeps its other values. Components and
// children are added to those that came with the copy, never put in their place.
void SceneLoader::apply_object_keys(SceneObject& o, const nlohmann::json& j, Scope& scope, bool in_template,
                                    const std::string& place) {
    auto vec3 = [&](const char* key, Vec3 fallback) {
        auto found = j.find(key);
        if (found == j.end()) return fallback;
        const auto& v = *found;
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            fail(place + "." + key, "expected [x, y, z]");
        Context ctx(*this, scope);
        ctx.place = place + "." + key;
        return Vec3(detail::read_float(v[0], ctx), detail::read_float(v[1], ctx), detail::read_float(v[2], ctx));
    };
    if (auto f_name = j.find("name"); f_name != j.end()) {
        if (!(*f_name).is_string()) fail(place + ".name", "expected text");
        o.name_ = (*f_name).get<std::string>();
    }
    // Outside the block above, so it holds for the name however it was given. References split
    // paths at '/', and a name containing one could not be found.
    if (o.name_.find('/') != std::string::npos) fail(place + ".name", "a name cannot contain '/'");
    if (auto f_id = j.find("id"); f_id != j.end()) {
        if (!(*f_id).is_string()) fail(place + ".id", "expected text");
        const auto id = (*f_id).get<std::string>();
        if (scope.ids.count(id)) fail(place + ".id", "id \"" + id + "\" is used twice");
        // A plain pointer is enough: the object sits behind a unique_ptr, so its address stays the
        // same when it is moved into its parent's list or the roots.
        scope.ids[id] = &o;
    }
    if (auto f_tag = j.find("tag"); f_tag != j.end()) {
        if (!(*f_tag).is_string()) fail(place + ".tag", "expected text");
        o.tag_ = (*f_tag).get<std::string>();
        // The place is spelt out only for a name that needs telling.
        if (!NameRegistry::instance().accepts(NameKind::tag, o.tag_))
            check_declared_name(NameKind::tag, o.tag_, place + ".tag");
    }
    if (auto f_layer = j.find("layer"); f_layer != j.end()) {
        const auto& l = (*f_layer);
        int layer = -1;
        if (l.is_number_integer()) {
            // Judged whole: a narrowed value could land inside the range.
            const bool in_range = l.is_number_unsigned() ? l.get<std::uint64_t>() <= 31
                                                         : l.get<std::int64_t>() >= 0 && l.get<std::int64_t>() <= 31;
            if (!in_range) fail(place + ".layer", "layer " + l.dump() + " is outside 0..31");
            layer = l.get<int>();
        } else if (l.is_string()) {
            layer = world_.layer_index(l.get<std::string>());
            if (layer < 0) fail(place + ".layer", "no layer named \"" + l.get<std::string>() + "\" in the game profile");
        } else {
            fail(place + ".layer", "expected a layer number or name");
        }
        // Needed for a named layer, whose index has so far only been tested for being negative.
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
    // The file gives Euler angles but the object stores a quaternion, so there is no fallback to
    // pass in; without the key, the rotation already there is kept.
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
            // A registered class that has no make function cannot be created from a scene and gets
            // the same message as an unknown one.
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
                // Comes before the two calls below because check_declared_names recurses into
                // nested lists; this limit bounds how deep it can go.
                if (json_deeper_than(*it, max_field_nesting))
                    fail(ctx.place, "the value nests deeper than " + std::to_string(max_field_nesting) + " levels");
                f->read(*c, *it, ctx);
                if (f->names) check_declared_names(*f->names, *it, ctx.place);
            }
            // Asked after the fields are read, so the size reflects the values from the file.
            if (!in_template) add_map_bytes(c->bytes_on_create(), cplace);
            o.components_.push_back(std::move(c));
            SceneObject::structure_changed();
        }
    }
    // Has to follow the component loop, which has made sure that each entry is an object with a
    // known type; the check reads the type without testing it again.
    check_world_limit(o, j, place);
    if (auto f_children = j.find("children"); f_children != j.end()) {
        const auto& ch = (*f_children);
        if (!ch.is_array()) fail(place + ".children", "expected a list of objects");
        for (std::size_t i = 0; i < ch.size(); ++i) {
            // Children share the parent's scope, so an id must be unique across the whole scene or
            // template body, not just among siblings.
            auto child = build_object(ch[i], scope, in_template, place + ".children[" + std::to_string(i) + "]");
            child->parent_ = &o;
            o.children_.push_back(std::move(child));
            SceneObject::structure_changed();
        }
    }
}

// Whatever is placed, scaled or sized past the world limit would stretch the world's
// bounds, and with them every ray that runs to the world's edge.
void SceneLoader::check_world_limit(const SceneObject& o, const nlohmann::json& j, const std::string& place) {
    // Works on the JSON, so it judges the values written for this object, each by itself; those
    // from a template were judged when the template was built. The sign does not matter, and a
    // value exactly at the limit passes.
    const auto beyond = [](const nlohmann::json& v) {
        if (!v.is_array() || v.size() != 3) return false;
        for (const auto& x : v)
            if (x.is_number() && std::abs(x.get<double>()) > static_cast<double>(world_limit)) return true;
        return false;
    };
    const auto refuse = [&](const std::string& where, const std::string& what, const nlohmann::json& v) {
        fail(where, "object \"" + o.name_ + "\" " + what + " " + v.dump() + ", past the world limit of " +
                        std::to_string(static_cast<int>(world_limit)) + " m");
    };
    if (auto f = j.find("position"); f != j.end() && beyond(*f)) refuse(place + ".position", "is placed at", *f);
    if (auto f = j.find("scale"); f != j.end() && beyond(*f)) refuse(place + ".scale", "is scaled by", *f);
    // Sizes, centres and offsets: every 3-vector field of its components.
    const auto f_components = j.find("components");
    if (f_components == j.end() || !f_components->is_array()) return;
    for (std::size_t i = 0; i < f_components->size(); ++i) {
        const auto& cj = (*f_components)[i];
        const auto type = cj.find("type");
        const ClassInfo* info = type != cj.end() ? ClassRegistry::instance().find(type->get<std::string>()) : nullptr;
        if (!info) continue;
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            // The class's field table tells which values are 3-vectors, so a new Vec3 field is
            // covered without any change here.
            const FieldInfo* f = it.key() == "type" ? nullptr : info->field(it.key());
            if (f && f->type_name == FieldCodec<Vec3>::name && beyond(*it))
                refuse(place + ".components[" + std::to_string(i) + "]." + it.key(), "has " + it.key(), *it);
        }
    }
}

// Told, not refused: the scene still loads, and the name simply matches nothing.
void SceneLoader::check_declared_name(NameKind kind, const std::string& name, const std::string& place) const {
    // The logged line reads like "a.json: objects[0].tag: undeclared tag "Crate"".
    NameRegistry::instance().check(kind, name, file_ + ": " + place);
}

// Follows lists to any depth and adds the index to the place, so the third name of a list is
// reported with "[2]". Values that are neither text nor a list are passed over.
void SceneLoader::check_declared_names(NameKind kind, const nlohmann::json& value, const std::string& place) const {
    // An empty name means "none" to the controls that take one.
    if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        if (!name.empty() && !NameRegistry::instance().accepts(kind, name)) check_declared_name(kind, name, place);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            check_declared_names(kind, value[i], place + "[" + std::to_string(i) + "]");
    }
}

// Counts templates as well as their copies: a template of 10 objects placed three times adds 10 +
// 30 = 40. Reaching the maximum exactly is allowed.
void SceneLoader::add_objects(std::size_t count, const std::string& place) {
    objects_ += count;
    if (objects_ > max_scene_objects)
        fail(place, "the scene makes more than " + std::to_string(max_scene_objects) + " objects");
}

void SceneLoader::add_map_bytes(std::size_t bytes, const std::string& place) {
    map_bytes_ += bytes;
    // The shift by 20 turns bytes into whole MiB, rounded down.
    if (map_bytes_ > max_scene_map_bytes)
        fail(place, "the scene's terrain maps would take " + std::to_string(map_bytes_ >> 20) + " MiB, more than " +
                        std::to_string(max_scene_map_bytes >> 20) + " MiB");
}

// Returns null when nothing matches. "#id" works in any scope. In a template "." is its root and
// "./a/b" a path below it; every other form finds nothing, so a template cannot refer to objects
// outside itself.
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
    // "Crane/Boom/Hook" splits into the root name "Crane" and the path "Boom/Hook". Without a
    // slash the whole text is the root name and rest is empty.
    const auto slash = ref.find('/');
    const std::string first = ref.substr(0, slash);
    const std::string_view rest = slash == std::string::npos ? std::string_view{} : std::string_view(ref).substr(slash + 1);
    auto it = scope.roots_by_name.find(first);
    if (it == scope.roots_by_name.end()) return nullptr;
    // Several roots may share a name. The first one wins for a bare name; for a path, the first
    // that actually has such an object.
    for (SceneObject* r : it->second) {
        if (rest.empty()) return r;
        if (SceneObject* o = r->find_path(rest)) return o;
    }
    return nullptr;
}

// Runs once per scope, after its last object is built. The table of roots is filled only for a
// scene with references waiting, as a template never looks there. Since new roots go in first,
// they are preferred to survivors of the same name.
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
        // Unlike an undeclared tag, a reference that finds no object fails the load, and so does
        // one whose target assign turns down.
        if (!o) fail(p.place, "no object \"" + p.ref + "\"");
        const std::string err = p.assign(*o);
        if (!err.empty()) fail(p.place, err);
    }
    scope.pending.clear();
}

}  // namespace crane
