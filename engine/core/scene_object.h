#pragma once
// A node of the scene: a name, a tag, a layer, an active flag, a transform, components
// and children. The world owns root objects; each object owns its children.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/name_registry.h"
#include "engine/core/transform.h"

namespace crane {

class SceneObject : public Tracked {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    // Tags given as text are checked against the declared ones (once per call site);
    // declared constants need no check.
    void set_tag(const TagName& t) { tag_ = t.str(); }
    void set_tag(std::string t, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    bool has_tag(const TagName& t) const { return tag_ == t.text(); }
    bool has_tag(std::string_view t, const char* file = __builtin_FILE(), int line = __builtin_LINE()) const;
    int layer() const { return layer_; }
    void set_layer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    SceneObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    SceneObject* find_child(std::string_view name) const;
    // "A/B/C" below this object.
    SceneObject* find_path(std::string_view path) const;
    SceneObject& root();
    bool is_descendant_of(const SceneObject& ancestor) const;
    std::string path() const;
    std::size_t sibling_index() const;

    // Keeps the world pose by default. nullptr makes it a root.
    void set_parent(SceneObject* parent, bool keep_world_pose = true);

    // Grows whenever any object anywhere gains or loses a child or a component, or goes:
    // lets caches of pointers into a tree know when to rebuild.
    static std::uint64_t structure_stamp() { return structure_stamp_; }

    bool survives_loads() const;
    void set_survives_loads(bool on);
    bool is_template() const { return template_; }

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get_component() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return const_cast<Transform*>(&transform_);
        } else {
            for (auto& c : components_)
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (auto* p = get_component<T>()) return p;
        for (auto& ch : children_) {
            if (!include_inactive && !ch->active_self_) continue;
            if (auto* p = ch->get_component_in_children<T>(include_inactive)) return p;
        }
        return nullptr;
    }
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (auto& ch : children_)
            if (include_inactive || ch->active_self_) ch->get_components_in_children<T>(out, include_inactive);
    }
    template <class T>
    T* get_component_in_parents() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* p = o->get_component<T>()) return p;
        return nullptr;
    }
    // Adds a registered class; its lifecycle starts at once if the object is active.
    template <class T>
    T& add_component();
    Component* add_component_by_name(std::string_view class_name);
    Component* find_component_by_class(std::string_view class_name) const;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class SceneLoader;

    Component& attach(std::unique_ptr<Component> c, const ClassInfo* info);
    // A class without CRANE_CLASS gets no lifecycle calls by table; say so at once.
    void report_unregistered(const std::type_info& type) const;
    static void structure_changed() { ++structure_stamp_; }
    static inline std::uint64_t structure_stamp_ = 1;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool survives_ = false;
    bool template_ = false;
    bool destroy_queued_ = false;
    bool dying_ = false;
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

}  // namespace crane

#include "engine/core/class_info.h"

namespace crane {
template <class T>
T& SceneObject::add_component() {
    const ClassInfo* info = ClassRegistry::instance().find(typeid(T));
    if (!info) report_unregistered(typeid(T));
    return static_cast<T&>(attach(std::make_unique<T>(), info));
}
}  // namespace crane
