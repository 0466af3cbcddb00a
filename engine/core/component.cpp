/*
 * Reaches the transform and world through the owning object, and reports enable changes to that
 * world.
 */
#include "engine/core/component.h"

#include "engine/core/class_info.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace crane {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

std::string_view Component::class_name() const { return info_ ? std::string_view(info_->name) : "Component"; }

// The flag changes before the world is told; setting the same value, or having no owner, tells
// nobody.
void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->world().component_enabled_changed(*this);
}

bool Component::is_live() const {
    return enabled_ && created_ && owner_ && owner_->active_in_hierarchy() && !destroy_queued_;
}

}  // namespace crane
