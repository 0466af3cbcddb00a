#pragma once
// A part of a scene object: engine components (colliders, renderers, widgets) and the
// game's behaviours alike. Scene-settable state lives in fields declared in the class's
// field table; everything else is rebuilt from those fields in the lifecycle hooks.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace crane {

class SceneObject;
class Transform;
class World;
struct ClassInfo;

class Component : public Tracked {
public:
    ~Component() override;

    SceneObject& object() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const ClassInfo* class_info() const { return info_; }
    std::string_view class_name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled, its object active in the hierarchy, and created.
    bool is_live() const;
    bool started() const { return started_; }

    // Lifecycle, called by the world. Defaults do nothing.
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_start() {}
    virtual void on_destroy() {}
    // What on_create() will allocate for large data (terrain maps), from the fields as
    // loaded, so the scene loader can refuse a scene that would not fit.
    virtual std::size_t bytes_on_create() const { return 0; }

private:
    friend class SceneObject;
    friend class Transform;
    friend class World;
    friend class SceneLoader;

    SceneObject* owner_ = nullptr;
    const ClassInfo* info_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enable_called_ = false;  // on_enable ran and on_disable has not yet
    bool started_ = false;
    bool start_queued_ = false;
    bool destroy_queued_ = false;
};

}  // namespace crane
