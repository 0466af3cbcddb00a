/*
 * Tree and component operations of a scene node: lookup by name or path, moves between parents,
 * and attaching components. A change that can affect lifecycle is made on the node first and then
 * reported to the world, except on templates, which record it silently. Moving a node passes its
 * ownership out through the world and back in under the new parent. Components added by class name
 * go through the same attach step as those added by type.
 */
#include "engine/core/scene_object.h"

#include "engine/core/assert.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    // The transform is a member, not an entry of components_, so it never passes through attach;
    // its owner, class info and created flag are set by hand.
    transform_.owner_ = this;
    transform_.info_ = ClassRegistry::instance().find(typeid(Transform));
    transform_.created_ = true;
}

SceneObject::~SceneObject() {
    // Children first, then components, so handles to them read unset before ours does.
    children_.clear();
    components_.clear();
    // Counted even for an object without children or components, since a cache may hold a pointer
    // to the object itself.
    structure_changed();
}

void SceneObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::error("Object \"" + name_ + "\": layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    layer_ = layer;
}

void SceneObject::set_active(bool on) {
    // Setting the same value again sends the world no second notice.
    if (active_self_ == on) return;
    active_self_ = on;
    if (!template_) world_->object_activation_changed(*this);
}

void SceneObject::set_tag(std::string t, const char* file, int line) {
    // The check must read t before the move below takes its text away.
    NameRegistry::instance().check_call(NameKind::tag, t, file, line);
    tag_ = std::move(t);
}

bool SceneObject::has_tag(std::string_view t, const char* file, int line) const {
    NameRegistry::instance().check_call(NameKind::tag, t, file, line);
    return tag_ == t;
}

// Searches direct children only, inactive ones included; among equal names the first in the list
// wins.
SceneObject* SceneObject::find_child(std::string_view n) const {
    for (auto& c : children_)
        if (c->name_ == n) return c.get();
    return nullptr;
}

// An empty path gives this object, and empty parts are skipped: "A//B/" steps to A, stays there,
// then steps to B. There is no backtracking, so with two children named A only the first is
// searched for B.
SceneObject* SceneObject::find_path(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        cur = part.empty() ? cur : cur->find_child(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// An object counts as its own descendant, which is how set_parent also refuses to put an object
// under itself.
bool SceneObject::is_descendant_of(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

// Starts with the root's own name, while find_path starts below its object: "Crane/Arm/Hook" is
// found from the root Crane as "Arm/Hook".
std::string SceneObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

std::size_t SceneObject::sibling_index() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    // An object in neither list also gets 0, the same answer as the first sibling.
    return 0;
}

void SceneObject::set_parent(SceneObject* new_parent, bool keep_world_pose) {
    if (new_parent == parent_) return;
    // Such a move would close a loop of parents, and walks up the tree such as root() would never
    // end.
    if (new_parent && new_parent->is_descendant_of(*this)) {
        Log::error("Object \"" + name_ + "\" cannot be put under its own descendant \"" + new_parent->name_ + "\"");
        return;
    }
    if (new_parent && new_parent->world_ != world_) {
        Log::error("Object \"" + name_ + "\" cannot be put under an object of another world");
        return;
    }
    // The world pose is read before the move, because afterwards the same calls would answer
    // relative to the new parent.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const Vec3 scale = transform_.world_scale();
    auto owned = world_->detach(*this);
    world_->adopt(std::move(owned), new_parent);
    if (keep_world_pose) {
        if (new_parent) {
            const Transform& pt = new_parent->transform();
            const Vec3 ps = pt.world_scale();
            // World scale 6 under a parent of world scale 2 becomes local 3; on an axis where the
            // parent's scale is 0, the world value is kept as the local one.
            auto safe_div = [](float a, float b) { return b != 0.0f ? a / b : a; };
            transform_.set_local_scale({safe_div(scale.x, ps.x), safe_div(scale.y, ps.y), safe_div(scale.z, ps.z)});
            transform_.set_rotation(rot);
            transform_.set_position(pos);
        } else {
            // A root has no parent to convert through, so its local values are its world values.
            transform_.set_local_scale(scale);
            transform_.set_local_rotation(rot);
            transform_.set_local_position(pos);
        }
    } else {
        transform_.set_local_position(transform_.local_position());  // stamp the change
    }
    if (!template_) world_->object_activation_changed(*this);
}

bool SceneObject::survives_loads() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->survives_;
}

// The flag is kept on the root and covers the whole tree, so a child moved under another root
// follows that root's flag.
void SceneObject::set_survives_loads(bool on) { root().survives_ = on; }

Component& SceneObject::attach(std::unique_ptr<Component> c, const ClassInfo* info) {
    // Owner and class info are set before the world hears of the component. Growing the vector
    // moves only the pointers, so ref stays valid.
    c->owner_ = this;
    if (info) c->info_ = info;
    Component& ref = *c;
    components_.push_back(std::move(c));
    structure_changed();
    if (!template_) world_->component_added(ref);
    return ref;
}

void SceneObject::report_unregistered(const std::type_info& type) const {
    Log::error("Object \"" + name_ + "\": component class " + readable_type_name(type) +
               " is not registered (CRANE_CLASS in its .cpp); its frame and physics-step calls will never run");
}

Component* SceneObject::add_component_by_name(std::string_view class_name) {
    const ClassInfo* info = ClassRegistry::instance().find(class_name);
    // A class registered without a maker is reported just like an unknown name.
    if (!info || !info->make) {
        Log::error("Object \"" + name_ + "\": unknown component class \"" + std::string(class_name) + "\"");
        return nullptr;
    }
    return &attach(info->create(), info);
}

// Compares the exact class name, so unlike get_component it does not find a derived class by its
// base.
Component* SceneObject::find_component_by_class(std::string_view class_name) const {
    for (auto& c : components_)
        if (c->class_name() == class_name) return c.get();
    return nullptr;
}

}  // namespace crane
