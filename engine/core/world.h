#pragma once
// The running game: the objects of the current scene and its survivors, the lifecycle,
// the frame loop, time, scheduled calls and routines, scene changes and the services the
// game reaches through its objects (axes, preferences, screen, profile).
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_profile.h"
#include "engine/core/input_axes.h"
#include "engine/core/scene_object.h"
#include "engine/core/scheduler.h"
#include "engine/core/time_info.h"
#include "engine/core/world_system.h"

namespace crane {

class PrefStore;

// error: "file: place: what is wrong".
using LoadResult = Result;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects ---
    SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
    // Deep copy of original and its subtree; references inside it point into the copy.
    // A template's copy takes the template's own active flag.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    // At the end of the frame.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // At once; safe inside callbacks (the engine never touches the object again).
    void destroy_now(SceneObject& object);
    void destroy_now(Component& component);

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // First object with the name; only active ones unless asked.
    SceneObject* find_object(std::string_view name, bool include_inactive = false) const;
    // "Root/Child/Grandchild" from a root, inactive objects included.
    SceneObject* find_path(std::string_view path) const;
    SceneObject* find_with_tag(std::string_view tag) const;
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
    template <class T>
    T* find_component(bool include_inactive = false) const {
        T* found = nullptr;
        visit_objects([&](SceneObject& o) {
            if (found || (!include_inactive && !o.active_in_hierarchy())) return;
            found = o.get_component<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        visit_objects([&](SceneObject& o) {
            if (!include_inactive && !o.active_in_hierarchy()) return;
            for (auto* c : o.get_components<T>()) out.push_back(c);
        });
        return out;
    }
    // Depth first, parents before children, roots in order.
    void visit_objects(const std::function<void(SceneObject&)>& fn) const;
    std::size_t object_count() const;

    // --- layers ---
    const std::array<std::string, 32>& layer_names() const { return profile_.layers; }
    // -1 when no layer has the name.
    int layer_index(std::string_view name) const;

    // --- time and the frame loop ---
    TimeInfo& time() { return time_; }
    const TimeInfo& time() const { return time_; }
    void set_time_scale(double scale);
    double time_scale() const { return time_.scale; }
    // One frame of dt unscaled seconds.
    void run_frame(double dt);
    // Runs pending starts (done at the top of every frame; tests may call it directly).
    void run_pending_starts();
    Scheduler& scheduler() { return scheduler_; }
    // Calls on_quit on every live behaviour, then on every system (the preference
    // store saves there).
    void quit();
    bool quit_requested() const { return quit_requested_; }
    void request_quit() { quit_requested_ = true; }

    // --- scenes ---
    void set_profile(GameProfile profile) { profile_ = std::move(profile); }
    const GameProfile& profile() const { return profile_; }
    // Queued to the end of the frame. Unknown names and indices are logged and ignored.
    void load_scene(std::string_view name);
    void load_scene(int build_index);
    // At once: for start-up and tests.
    LoadResult load_scene_now(std::string_view name);
    LoadResult load_scene_now(int build_index);
    LoadResult load_scene_file_now(const std::filesystem::path& file, std::string scene_name, int build_index = -1);
    const std::string& scene_name() const { return scene_name_; }
    int scene_index() const { return scene_index_; }
    bool scene_change_pending() const { return pending_scene_.has_value(); }
    // Templates of the current scene and the shared ones it used.
    SceneObject* find_template(std::string_view name) const;
    SceneObject& add_template(std::string name, std::unique_ptr<SceneObject> root);
    // A hidden object to build a template in.
    std::unique_ptr<SceneObject> make_detached_object(std::string name);
    std::function<void(std::string_view)> on_scene_loaded;
    // Called while a scene loads: 0 before reading, 0.5 once built, 1 when it runs. A
    // window draws its loading bar from it.
    std::function<void(std::string_view, float)> on_scene_progress;

    // --- services ---
    InputAxes& axes() { return axes_; }
    // The preference store (in memory until one is set). Defined in engine/prefs with
    // the system that keeps it (prefs_host.cpp): the core itself never calls them.
    PrefStore& prefs();
    void set_prefs(std::unique_ptr<PrefStore> store);
    int screen_width() const { return screen_width_; }
    int screen_height() const { return screen_height_; }
    void set_screen_size(int w, int h) { screen_width_ = w; screen_height_ = h; }
    // The sky behind the scene, set at run time: a material by name (its name's colour
    // tints the sky). Empty: the scene lighting's own sky colour. Cleared when a scene loads.
    const MaterialRef& sky_material() const { return sky_material_; }
    void set_sky_material(MaterialRef sky) { sky_material_ = std::move(sky); }

    template <class T>
    T& system() {
        auto it = systems_by_type_.find(typeid(T));
        if (it != systems_by_type_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>(*this);
        T& ref = *s;
        systems_by_type_[typeid(T)] = s.get();
        add_system(std::move(s));
        return ref;
    }
    template <class T>
    T* find_system() const {
        auto it = systems_by_type_.find(typeid(T));
        return it == systems_by_type_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- moved transforms ---
    // From the first call on, every transform that changes is listed once until the list
    // is taken: a follower of poses (the physics) visits what moved, not the whole tree.
    // One taker per world.
    void follow_moved_transforms() { following_moves_ = true; }
    // Swaps the list into out (emptied first) and starts a new one.
    void take_moved_transforms(std::vector<Transform*>& out);

    // --- called by objects and components ---
    void object_activation_changed(SceneObject& object);
    void component_added(Component& component);
    void component_enabled_changed(Component& component);
    // Runs create/enable for a subtree that was built with lifecycle held back.
    void begin_lifecycle(SceneObject& object);

private:
    void add_system(std::unique_ptr<WorldSystem> system);
    // Calls fn on each system by phase. A system first reached inside a hook joins at
    // the end of that round and takes its place from the next one.
    template <class F>
    void each_system(F&& fn);
    SceneObject& instantiate_held(const SceneObject& original, SceneObject* parent);
    void destroy_tree_now(SceneObject& object);
    void destroy_trees_now(const std::vector<SceneObject*>& tops);
    void release_component(Component& c);
    void component_live_check(Component& c);
    void queue_start(Component& c);
    void flush_destruction();
    void perform_scene_change();
    std::unique_ptr<SceneObject> detach(SceneObject& object);
    SceneObject& adopt(std::unique_ptr<SceneObject> object, SceneObject* parent);
    std::unique_ptr<SceneObject> clone_tree(const SceneObject& src, RemapTable& map,
                                            std::vector<Component*>& copies);
    void unload_scene();

    friend class SceneObject;
    friend class SceneLoader;
    friend class Transform;
    void note_moved(Transform& t) {
        if (!following_moves_) return;
        t.moved_slot_ = static_cast<std::uint32_t>(moved_.size());
        moved_.push_back(&t);
    }
    void forget_moved(Transform& t);

    // First, so that it outlives every transform that may be on it.
    std::vector<Transform*> moved_;
    bool following_moves_ = false;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::pair<std::string, std::unique_ptr<SceneObject>>> templates_;
    std::vector<Handle<Component>> start_queue_;
    std::vector<Handle<Behaviour>> frame_list_;
    std::vector<Handle<Behaviour>> physics_list_;
    std::vector<Handle<SceneObject>> destroy_objects_;
    std::vector<Handle<Component>> destroy_components_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;  // by arrival
    std::vector<WorldSystem*> system_order_;             // by phase, then by arrival
    bool system_order_stale_ = false;
    std::unordered_map<std::type_index, WorldSystem*> systems_by_type_;
    Scheduler scheduler_;
    TimeInfo time_;
    double physics_accumulator_ = 0;
    GameProfile profile_;
    std::string scene_name_;
    int scene_index_ = -1;
    struct PendingScene {
        std::string name;
        int index = -1;
    };
    std::optional<PendingScene> pending_scene_;
    InputAxes axes_;
    int screen_width_ = 1280;
    int screen_height_ = 720;
    MaterialRef sky_material_;
    int lifecycle_hold_ = 0;  // >0 while a scene is being built
    bool quit_requested_ = false;
    bool quitting_done_ = false;
};

}  // namespace crane
