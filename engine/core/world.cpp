/*
 * Owns the scene's object tree, its templates and the systems, and drives them through each frame.
 * Objects enter through adopt, and object_activation_changed then works out which are active and
 * runs their components through create and enable; start waits for run_pending_starts, which also
 * puts behaviours on the frame and physics lists. Destruction is normally queued and carried out
 * near the end of run_frame, just before a requested scene change. Because a hook may destroy
 * almost anything, components are kept as handles across hook calls and checked again before use.
 * Flags such as created_ and enable_called_ are set before their hook runs, so a nested call does
 * not run it twice.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace crane {

CRANE_CLASS(Transform)

namespace {
// A slow frame may not pile up more steps than this; the game slows down instead.
constexpr int max_steps_per_frame = 8;

template <class H>
void compact(std::vector<H>& v) {
    // Keeps the order of the remaining handles. It shifts positions, so it must not run while a
    // loop is going through the list by index.
    std::erase_if(v, [](const H& h) { return !h; });
}
}  // namespace

World::World() = default;

World::~World() {
    following_moves_ = false;
    // Unlisting each transform first keeps its destructor from calling forget_moved on a list that
    // is already empty.
    for (Transform* t : moved_) t->moved_slot_ = Transform::not_listed;
    moved_.clear();
    scheduler_.clear();
    // Components may reach the world and its systems while they go.
    std::vector<SceneObject*> all;
    for (auto& r : roots_) all.push_back(r.get());
    // Objects go through the normal path so their disable and destroy hooks run, and before the
    // systems those hooks may use.
    destroy_trees_now(all);
    templates_.clear();
    systems_by_type_.clear();
    system_order_.clear();
    systems_.clear();
}

void World::add_system(std::unique_ptr<WorldSystem> system) {
    system_order_.push_back(system.get());
    system_order_stale_ = true;
    systems_.push_back(std::move(system));
}

template <class F>
void World::each_system(F&& fn) {
    if (system_order_stale_) {
        // A stable sort, so systems of the same phase run in the order they were added. It is done
        // only on the first pass after an addition.
        std::stable_sort(system_order_.begin(), system_order_.end(),
                         [](const WorldSystem* a, const WorldSystem* b) { return a->phase() < b->phase(); });
        system_order_stale_ = false;
    }
    // By index: a hook may add a system, which lands at the end.
    for (std::size_t i = 0; i < system_order_.size(); ++i) fn(*system_order_[i]);
}

// Hands over the list and starts a new one, reusing the caller's old buffer. Clearing the slots
// lets the next touch list a transform again, but it also means a transform destroyed later is not
// taken out of the caller's list, so use the pointers before anything is destroyed.
void World::take_moved_transforms(std::vector<Transform*>& out) {
    out.clear();
    out.swap(moved_);
    for (Transform* t : out) t->moved_slot_ = Transform::not_listed;
}

// Removes in constant time by moving the last entry into the gap, so the list keeps no order. With
// five entries, removing slot 1 puts the entry from slot 4 there and updates its slot. The
// transform must be on the list.
void World::forget_moved(Transform& t) {
    const std::uint32_t slot = t.moved_slot_;
    t.moved_slot_ = Transform::not_listed;
    if (slot + 1 != moved_.size()) {
        moved_[slot] = moved_.back();
        moved_[slot]->moved_slot_ = slot;
    }
    moved_.pop_back();
}

// ---------------------------------------------------------------- objects

SceneObject& World::create_object(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    // A child of a template is a template too, and so gets no lifecycle calls.
    if (parent && parent->template_) obj->template_ = true;
    SceneObject& ref = adopt(std::move(obj), parent);
    if (!ref.template_) object_activation_changed(ref);
    return ref;
}

// The caller owns the result, which is in no list yet. The template mark makes
// object_activation_changed skip it, so no hooks run while it is being put together.
std::unique_ptr<SceneObject> World::make_detached_object(std::string name) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    obj->template_ = true;
    return obj;
}

// Passes ownership to the caller without running any hook; dropping the result destroys the whole
// subtree. Returns null if the object is not in its parent's list or among the roots.
std::unique_ptr<SceneObject> World::detach(SceneObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &object) {
            auto owned = std::move(*it);
            list.erase(it);
            object.parent_ = nullptr;
            SceneObject::structure_changed();
            return owned;
        }
    }
    // A template root lives in templates_; detaching it is a programming error.
    Log::error("Object \"" + object.name() + "\" is not where its parent says it is");
    return nullptr;
}

// Only links the object in. Callers start its lifecycle afterwards with object_activation_changed,
// once its pose and references are final.
SceneObject& World::adopt(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject& ref = *object;
    ref.parent_ = parent;
    SceneObject::structure_changed();
    if (parent)
        parent->children_.push_back(std::move(object));
    else
        roots_.push_back(std::move(object));
    return ref;
}

// Copies one object and, recursively, its children, without running hooks. Field values are copied
// as they are, so references still lead to the originals; map records which copy stands for which
// original, and copies lists the components whose references need redirecting. The template mark
// is not copied, so a copy of a template can come to life.
std::unique_ptr<SceneObject> World::clone_tree(const SceneObject& src, RemapTable& map,
                                               std::vector<Component*>& copies) {
    auto dst = std::make_unique<SceneObject>(*this, src.name_);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->active_self_ = src.active_self_;
    dst->transform_.local_position_ = src.transform_.local_position_;
    dst->transform_.local_rotation_ = src.transform_.local_rotation_;
    dst->transform_.local_scale_ = src.transform_.local_scale_;
    map.entries[src.track_index()] = {src.track_generation(), dst.get()};
    map.entries[src.transform_.track_index()] = {src.transform_.track_generation(), &dst->transform_};
    for (auto& c : src.components_) {
        const ClassInfo* info = c->info_;
        // Components without class information or a way to make them are left out of the copy.
        if (!info || !info->make) continue;
        auto copy = info->create();
        for (auto& f : info->fields) f.copy(*copy, *c);
        copy->enabled_ = c->enabled_;
        copy->owner_ = dst.get();
        copy->info_ = info;
        map.entries[c->track_index()] = {c->track_generation(), copy.get()};
        copies.push_back(copy.get());
        dst->components_.push_back(std::move(copy));
    }
    for (auto& ch : src.children_) {
        auto child = clone_tree(*ch, map, copies);
        child->parent_ = dst.get();
        dst->children_.push_back(std::move(child));
    }
    return dst;
}

SceneObject& World::instantiate_held(const SceneObject& original, SceneObject* parent) {
    RemapTable map;
    std::vector<Component*> copies;
    const Vec3 pos = original.transform_.position();
    const Quat rot = original.transform_.rotation();
    auto root = clone_tree(original, map, copies);
    // Remapping waits until the whole tree is copied, because a field may refer to an object or
    // component that comes later in the tree and has no map entry before then.
    for (Component* c : copies)
        for (auto& f : c->info_->fields)
            if (f.remap) f.remap(*c, map);
    SceneObject& ref = adopt(std::move(root), parent);
    // Without a parent, the copy takes over the original's world position and rotation: an
    // original at local (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0) gives a root at
    // (6, 0, 0). With a parent, the copied local values stand. Local scale is kept in both cases.
    if (!parent) {
        ref.transform_.local_position_ = pos;
        ref.transform_.local_rotation_ = rot;
    }
    // The pose was written straight into the fields, past the setters, so the change is announced
    // here. Descendants pick it up through change_stamp.
    ref.transform_.touch();
    if (parent && parent->template_) {
        std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
            o.template_ = true;
            for (auto& ch : o.children_) mark(*ch);
        };
        mark(ref);
    }
    return ref;
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject& ref = instantiate_held(original, parent);
    object_activation_changed(ref);
    return ref;
}

SceneObject& World::instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    // Placed before its lifecycle starts, so creation hooks see the final pose.
    SceneObject& ref = instantiate_held(original, parent);
    // Both values are in world space, so they are set after adoption, when the parent is known.
    ref.transform_.set_position(position);
    ref.transform_.set_rotation(rotation);
    object_activation_changed(ref);
    return ref;
}

// Only queues; the object stays usable until flush_destruction at the end of the frame. Asking
// twice is harmless, and an object already being torn down is ignored.
void World::destroy(SceneObject& object) {
    if (object.destroy_queued_ || object.dying_) return;
    object.destroy_queued_ = true;
    destroy_objects_.push_back(&object);
}

void World::destroy(Component& component) {
    // The transform is a member of its object rather than an entry in the component list, so it
    // cannot be released alone.
    if (&component == &component.object().transform()) {
        Log::error("The transform of \"" + component.object().name() + "\" cannot be destroyed; destroy the object");
        return;
    }
    if (component.destroy_queued_) return;
    component.destroy_queued_ = true;
    destroy_components_.push_back(&component);
}

void World::destroy_now(SceneObject& object) {
    // If this object or an ancestor is already being torn down, that teardown will take it along.
    // Carrying on would free parts of a tree still in use further up the call stack.
    for (SceneObject* o = &object; o; o = o->parent_)
        if (o->dying_) return;
    if (object.template_ && !object.parent_) {
        // Template roots are owned by the scene's template list.
        for (auto it = templates_.begin(); it != templates_.end(); ++it)
            if (it->second.get() == &object) {
                // Frees the whole template without hooks; its components were never created or
                // enabled, since templates are skipped by the lifecycle.
                templates_.erase(it);
                return;
            }
    }
    destroy_tree_now(object);
}

void World::destroy_now(Component& component) {
    if (&component == &component.object().transform()) {
        Log::error("The transform of \"" + component.object().name() + "\" cannot be destroyed; destroy the object");
        return;
    }
    release_component(component);
}

// Runs the disable and destroy hooks that are still owed, then frees the component. Either hook
// may destroy it, so the handle is checked before each further use. A component that was never
// created gets no destroy hook.
void World::release_component(Component& c) {
    Handle<Component> h(&c);
    if (c.enable_called_) {
        c.enable_called_ = false;
        c.on_disable();
    }
    if (h && c.created_) {
        c.created_ = false;
        c.on_destroy();
    }
    if (!h) return;  // a hook destroyed it already
    auto& list = c.owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // Ownership is taken out before the erase, so the destructor runs on return, when the
            // list is whole again.
            auto owned = std::move(*it);
            list.erase(it);
            SceneObject::structure_changed();
            return;
        }
}

void World::destroy_tree_now(SceneObject& object) { destroy_trees_now({&object}); }

// Tears down several trees in stages: mark and collect everything, disable all, run all destroy
// hooks, and only then free memory. A destroy hook can therefore still reach other objects in the
// same trees, and none of the collected components is still enabled at that point unless a hook
// changed it.
void World::destroy_trees_now(const std::vector<SceneObject*>& tops) {
    std::vector<SceneObject*> tree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        // Set before any hook runs: it makes nested destroy calls return early and keeps
        // component_live_check from enabling a component again.
        o.dying_ = true;
        tree.push_back(&o);
        for (auto& ch : o.children_) collect(*ch);
    };
    for (SceneObject* t : tops) collect(*t);
    std::vector<Handle<Component>> comps;
    for (SceneObject* o : tree)
        for (auto& c : o->components_) comps.push_back(c.get());
    for (auto& h : comps)
        if (Component* c = h.get(); c && c->enable_called_) {
            c->enable_called_ = false;
            c->on_disable();
        }
    for (auto& h : comps)
        if (Component* c = h.get(); c && c->created_) {
            c->created_ = false;
            c->on_destroy();
        }
    // Hooks may have destroyed some of them already.
    std::unordered_set<SceneObject*> root_tops;
    std::vector<std::unique_ptr<SceneObject>> doomed;
    std::vector<Handle<SceneObject>> alive(tops.begin(), tops.end());
    for (auto& h : alive)
        if (SceneObject* o = h.get()) {
            // An object with a parent is taken out of that parent's list; roots are gathered for
            // the single pass below.
            if (o->parent_)
                doomed.push_back(detach(*o));
            else
                root_tops.insert(o);
        }
    // Roots go in one pass: a scene's worth of roots one by one would be quadratic.
    std::erase_if(roots_, [&](std::unique_ptr<SceneObject>& r) {
        if (!root_tops.count(r.get())) return false;
        doomed.push_back(std::move(r));
        return true;
    });
    // Memory is freed only here, after the edits to roots_ are finished, so destructors do not run
    // in the middle of the pass over it.
    doomed.clear();
}

void World::flush_destruction() {
    // Destroy hooks may queue more; go on until the queues are empty.
    for (int round = 0; round < 64 && (!destroy_objects_.empty() || !destroy_components_.empty()); ++round) {
        // The queue is moved to a local first, because hooks may add to the member while this
        // batch is processed. If hooks keep queueing, the loop stops after 64 rounds and the rest
        // waits for the next flush.
        auto comps = std::move(destroy_components_);
        destroy_components_.clear();
        for (auto& h : comps)
            if (Component* c = h.get()) release_component(*c);
        auto objs = std::move(destroy_objects_);
        destroy_objects_.clear();
        for (auto& h : objs)
            if (SceneObject* o = h.get()) destroy_now(*o);
    }
}

// Visits parents before their children, in list order, and leaves templates out. Looping by index
// lets fn append objects, which are then visited too if their list is not finished; removing
// objects during the visit would shift the positions.
void World::visit_objects(const std::function<void(SceneObject&)>& fn) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        fn(o);
        for (std::size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (std::size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

std::size_t World::object_count() const {
    std::size_t n = 0;
    visit_objects([&](SceneObject&) { ++n; });
    return n;
}

SceneObject* World::find_object(std::string_view name, bool include_inactive) const {
    SceneObject* found = nullptr;
    visit_objects([&](SceneObject& o) {
        // The walk cannot stop early, so the check on found makes the first match in visiting
        // order win.
        if (!found && o.name_ == name && (include_inactive || o.active_in_hierarchy_)) found = &o;
    });
    return found;
}

SceneObject* World::find_path(std::string_view path) const {
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name_ != first) continue;
        if (slash == std::string_view::npos) return r.get();
        // For "Level/Door/Handle" the root must be named "Level" and is asked for "Door/Handle".
        // Roots may share a name, so a failed search moves on to the next one.
        if (SceneObject* o = r->find_path(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

SceneObject* World::find_with_tag(std::string_view tag) const {
    SceneObject* found = nullptr;
    visit_objects([&](SceneObject& o) {
        if (!found && o.active_in_hierarchy_ && o.tag_ == tag) found = &o;
    });
    return found;
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    visit_objects([&](SceneObject& o) {
        if (o.active_in_hierarchy_ && o.tag_ == tag) out.push_back(&o);
    });
    return out;
}

int World::layer_index(std::string_view name) const {
    // Unnamed layers are skipped, so an empty name gives -1 instead of the first free slot.
    for (int i = 0; i < 32; ++i)
        if (!profile_.layers[static_cast<std::size_t>(i)].empty() && profile_.layers[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

// ---------------------------------------------------------------- lifecycle

void World::object_activation_changed(SceneObject& object) {
    if (object.template_) return;
    // A root has nothing above it that could switch it off.
    const bool parent_active = object.parent_ ? object.parent_->active_in_hierarchy_ : true;
    std::vector<SceneObject*> turned_on;
    std::vector<Handle<Component>> turned_off;
    std::function<void(SceneObject&, bool)> walk = [&](SceneObject& o, bool above) {
        // An object is active only if it and all its ancestors are. Switching off a parent turns
        // off a child whose own active_self_ is still true, and switching the parent on again
        // restores it.
        const bool now = above && o.active_self_;
        if (now != o.active_in_hierarchy_) {
            o.active_in_hierarchy_ = now;
            if (now)
                turned_on.push_back(&o);
            else
                for (auto& c : o.components_) turned_off.push_back(c.get());
        }
        for (auto& ch : o.children_) walk(*ch, now);
    };
    walk(object, parent_active);
    for (auto& h : turned_off)
        if (Component* c = h.get(); c && c->enable_called_) {
            c->enable_called_ = false;
            c->on_disable();
        }
    // While the lifecycle is held, the active flags above are updated but nothing is created or
    // enabled; whoever holds it does that afterwards.
    if (lifecycle_hold_ > 0 || turned_on.empty()) return;
    std::vector<Handle<Component>> comps;
    for (SceneObject* o : turned_on)
        for (auto& c : o->components_) comps.push_back(c.get());
    // Everything is created before anything is enabled, so an enable hook finds its neighbours
    // created. Activity is tested again because an earlier create hook may have switched the owner
    // off.
    for (auto& h : comps)
        if (Component* c = h.get(); c && !c->created_ && c->owner_->active_in_hierarchy_) {
            c->created_ = true;
            c->on_create();
        }
    for (auto& h : comps)
        if (Component* c = h.get()) component_live_check(*c);
}

void World::begin_lifecycle(SceneObject& object) { object_activation_changed(object); }

void World::component_live_check(Component& c) {
    // Enabling needs all four conditions, and disabling follows as soon as one fails. Calling this
    // when nothing changed does nothing.
    const bool live = c.enabled_ && c.created_ && c.owner_->active_in_hierarchy_ && !c.owner_->dying_;
    if (live && !c.enable_called_) {
        c.enable_called_ = true;
        c.on_enable();
        queue_start(c);
    } else if (!live && c.enable_called_) {
        c.enable_called_ = false;
        c.on_disable();
    }
}

void World::component_added(Component& c) {
    // Nothing is lost by returning: the component is created when its object becomes active, or by
    // the scene load that holds the lifecycle.
    if (lifecycle_hold_ > 0 || !c.owner_->active_in_hierarchy_) return;
    Handle<Component> h(&c);
    if (!c.created_) {
        c.created_ = true;
        c.on_create();
    }
    if (h) component_live_check(c);
}

void World::component_enabled_changed(Component& c) {
    if (c.owner_->template_ || lifecycle_hold_ > 0) return;
    // Before creation only the stored flag matters; it is read when the component is first
    // checked.
    if (c.created_) component_live_check(c);
}

void World::queue_start(Component& c) {
    // A component starts once in its life, so enabling it again does not queue another start.
    if (c.started_ || c.start_queued_) return;
    c.start_queued_ = true;
    start_queue_.push_back(&c);
}

void World::run_pending_starts() {
    // Start hooks may create objects whose components queue up in turn; those start in this same
    // call.
    while (!start_queue_.empty()) {
        auto queue = std::move(start_queue_);
        start_queue_.clear();
        for (auto& h : queue) {
            Component* c = h.get();
            if (!c) continue;
            // Cleared before the checks below, so a component that is disabled right now can be
            // queued again when it is next enabled.
            c->start_queued_ = false;
            // An object on its way out never starts.
            if (c->started_ || !c->is_live() || c->owner_->destroy_queued_) continue;
            c->started_ = true;
            c->on_start();
            if (!h) continue;
            const ClassInfo* info = c->info_;
            // Behaviours join the lists only after their start hook, so neither the frame nor the
            // physics hook can come first, and they are called in the order they started.
            if (info && info->is_behaviour) {
                auto* b = static_cast<Behaviour*>(c);
                if (info->has_frame) frame_list_.push_back(b);
                if (info->has_physics_step) physics_list_.push_back(b);
            }
        }
    }
}

// ---------------------------------------------------------------- time

void World::set_time_scale(double scale) { time_.scale = scale < 0 ? 0 : scale; }

void World::run_frame(double dt) {
    if (dt < 0) dt = 0;
    time_.unscaled_frame_delta = dt;
    time_.frame_delta = dt * time_.scale;
    time_.time += time_.frame_delta;
    time_.unscaled_time += dt;

    each_system([&](WorldSystem& s) { s.frame_starting(dt); });
    run_pending_starts();

    physics_accumulator_ += time_.frame_delta;
    int steps = 0;
    const double step = time_.physics_step;
    // Spends scaled time in fixed steps and carries the rest over: with a step of 0.02, an
    // accumulated 0.05 runs two steps and leaves 0.01. The small tolerance keeps rounding from
    // delaying a step that is due, and a step of zero or less runs none.
    while (physics_accumulator_ + 1e-9 >= step && step > 0) {
        physics_accumulator_ -= step;
        if (++steps > max_steps_per_frame) {
            // The unspent time is dropped, not carried over. A frame of 0.5 at scale 1, starting
            // from an empty accumulator, runs 8 steps of 0.02, which is 0.16, and the remaining
            // 0.34 is never simulated.
            physics_accumulator_ = 0;
            break;
        }
        // Makes TimeInfo::delta return the step length to hooks called until the flag is cleared.
        time_.in_physics_step = true;
        each_system([&](WorldSystem& s) { s.before_physics_step(step); });
        // Disabled behaviours stay on the list and are passed over, so they need not be added
        // again when enabled; destroyed ones leave empty handles until the end of the frame.
        for (std::size_t i = 0; i < physics_list_.size(); ++i)
            if (Behaviour* b = physics_list_[i].get(); b && b->is_live()) b->on_physics_step();
        each_system([&](WorldSystem& s) { s.physics_step(step); });
        time_.physics_clock += step;
        time_.in_physics_step = false;
    }

    for (std::size_t i = 0; i < frame_list_.size(); ++i)
        if (Behaviour* b = frame_list_[i].get(); b && b->is_live()) b->on_frame();

    scheduler_.advance(time_);
    each_system([&](WorldSystem& s) { s.after_frame(); });
    flush_destruction();
    compact(frame_list_);
    compact(physics_list_);
    // The switch happens here, after the behaviour loops and queued destruction, so no hook loses
    // its scene while it is running.
    if (pending_scene_) perform_scene_change();
    each_system([&](WorldSystem& s) { s.frame_end(dt); });
    ++time_.frame_count;
}

void World::quit() {
    if (quitting_done_) return;
    quitting_done_ = true;
    // Collected first, because a quit hook may create or destroy objects, which the tree walk
    // would not withstand.
    std::vector<Handle<Behaviour>> live;
    visit_objects([&](SceneObject& o) {
        for (auto& c : o.components_)
            if (c->info_ && c->info_->is_behaviour && c->is_live()) live.push_back(static_cast<Behaviour*>(c.get()));
    });
    for (auto& h : live)
        if (Behaviour* b = h.get()) b->on_quit();
    each_system([&](WorldSystem& s) { s.on_quit(); });
}

// ---------------------------------------------------------------- scenes

int GameProfile::scene_index(std::string_view scene_name) const {
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == scene_name) return static_cast<int>(i);
    return -1;
}

void World::load_scene(std::string_view name) {
    if (profile_.scene_index(name) < 0) {
        Log::error("Scene \"" + std::string(name) + "\" is not in the scene list of game \"" + profile_.name + "\"");
        return;
    }
    // Only a request: run_frame carries it out near its end, and a later request in the same frame
    // replaces it. The index -1 means the scene is looked up by name.
    pending_scene_ = PendingScene{std::string(name), -1};
}

void World::load_scene(int index) {
    if (index < 0 || index >= static_cast<int>(profile_.scenes.size())) {
        Log::error("Scene index " + std::to_string(index) + " is not in the scene list of game \"" + profile_.name +
                   "\" (" + std::to_string(profile_.scenes.size()) + " scenes)");
        return;
    }
    pending_scene_ = PendingScene{{}, index};
}

void World::perform_scene_change() {
    PendingScene p = *pending_scene_;
    // Cleared before loading, so a request made by a hook during the load is kept for the next
    // frame.
    pending_scene_.reset();
    LoadResult r = p.index >= 0 ? load_scene_now(p.index) : load_scene_now(p.name);
    if (!r.ok) Log::error("Scene load failed: " + r.error);
}

LoadResult World::load_scene_now(std::string_view name) {
    const int index = profile_.scene_index(name);
    if (index < 0) return {false, "scene \"" + std::string(name) + "\" is not in the scene list of game \"" + profile_.name + "\""};
    return load_scene_now(index);
}

LoadResult World::load_scene_now(int index) {
    if (index < 0 || index >= static_cast<int>(profile_.scenes.size()))
        return {false, "scene index " + std::to_string(index) + " is not in the scene list of game \"" + profile_.name + "\""};
    const auto& e = profile_.scenes[static_cast<std::size_t>(index)];
    return load_scene_file_now(e.file, e.name, index);
}

void World::unload_scene() {
    // Systems are told while the old objects still exist.
    each_system([&](WorldSystem& s) { s.on_scene_unloading(); });
    sky_material_ = {};
    std::vector<SceneObject*> doomed;
    // Only roots are asked whether they survive; children share the fate of their root.
    for (auto& r : roots_)
        if (!r->survives_) doomed.push_back(r.get());
    destroy_trees_now(doomed);
    templates_.clear();
    destroy_objects_.clear();
    destroy_components_.clear();
}

LoadResult World::load_scene_file_now(const std::filesystem::path& file, std::string name, int build_index) {
    if (on_scene_progress) on_scene_progress(name, 0.0f);
    SceneLoader loader(*this, profile_.assets_dir);
    // The new scene is built completely before the old one is unloaded, so a failed build leaves
    // the current scene running.
    auto built = loader.build(file);
    if (!built.ok) return {false, built.error};
    if (on_scene_progress) on_scene_progress(name, 0.5f);
    unload_scene();
    scene_name_ = std::move(name);
    scene_index_ = build_index;
    set_time_scale(1);
    physics_accumulator_ = 0;
    for (auto& [tname, troot] : built.templates) templates_.emplace_back(tname, std::move(troot));
    std::vector<SceneObject*> new_roots;
    for (auto& r : built.roots) new_roots.push_back(&adopt(std::move(r), nullptr));
    // All objects exist and hold their references: create everything, then enable.
    ++lifecycle_hold_;
    // With the lifecycle held, this only works out which objects are active. Without the hold, the
    // first root would be enabled before the second was created.
    for (SceneObject* r : new_roots) object_activation_changed(*r);
    --lifecycle_hold_;
    std::vector<Handle<Component>> comps;
    for (SceneObject* r : new_roots) {
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            // Nothing below an inactive object can be active. Those components are created when
            // their object is first activated.
            if (!o.active_in_hierarchy_) return;
            for (auto& c : o.components_) comps.push_back(c.get());
            for (auto& ch : o.children_) walk(*ch);
        };
        walk(*r);
    }
    for (auto& h : comps)
        if (Component* c = h.get(); c && !c->created_ && c->owner_->active_in_hierarchy_) {
            c->created_ = true;
            c->on_create();
        }
    for (auto& h : comps)
        if (Component* c = h.get()) component_live_check(*c);
    if (on_scene_progress) on_scene_progress(scene_name_, 1.0f);
    Log::info("Scene loaded: " + scene_name_);
    // Components are created and enabled by now, but their start hooks wait for the next
    // run_pending_starts.
    if (on_scene_loaded) on_scene_loaded(scene_name_);
    return Result::success();
}

SceneObject* World::find_template(std::string_view name) const {
    for (auto& [n, t] : templates_)
        if (n == name) return t.get();
    return nullptr;
}

SceneObject& World::add_template(std::string name, std::unique_ptr<SceneObject> root) {
    // The whole tree is marked, not just the root, because the lifecycle code tests the mark on
    // the single object it is given.
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.template_ = true;
        o.active_in_hierarchy_ = false;
        for (auto& ch : o.children_) mark(*ch);
    };
    mark(*root);
    SceneObject& ref = *root;
    templates_.emplace_back(std::move(name), std::move(root));
    return ref;
}

}  // namespace crane
