#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace crane {

enum class Space { world, self };

class Transform : public Component {
public:
    Transform();
    ~Transform() override;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject* parent_object() const;
    Transform* parent() const;

    const Vec3& local_position() const { return local_position_; }
    const Quat& local_rotation() const { return local_rotation_; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p);
    void set_local_rotation(const Quat& q);
    void set_local_scale(const Vec3& s);
    Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
    void set_local_euler_angles(const Vec3& degrees) { set_local_rotation(quat_from_euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    // World scale as far as a rotated, scaled hierarchy allows one vector to say it.
    Vec3 world_scale() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);
    void set_position_and_rotation(const Vec3& p, const Quat& q);
    Vec3 euler_angles() const { return euler_from_quat(rotation()); }
    void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }

    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

    // Own axes turn the offset by the object's rotation; scale never applies.
    void move(const Vec3& offset, Space space = Space::self);
    void turn(const Vec3& euler_degrees, Space space = Space::self);
    void turn_about(const Vec3& axis, float degrees, Space space = Space::self);

    Mat4 local_matrix() const;
    Mat4 world_matrix() const;
    Vec3 point_to_world(const Vec3& local_point) const;
    Vec3 point_to_local(const Vec3& world_point) const;
    Vec3 direction_to_world(const Vec3& local_dir) const;

    // Set parent keeping the world pose (the default) or keeping the local values.
    void set_parent(Transform* parent, bool keep_world_pose = true);

    // Grows whenever this transform or an ancestor changes; lets followers skip work.
    uint64_t change_stamp() const;
    // This transform's own part of it, ancestors left out.
    uint64_t own_change_stamp() const { return stamp_; }

private:
    friend class World;
    friend class SceneLoader;
    void touch();

    Vec3 local_position_{0, 0, 0};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1, 1, 1};
    uint64_t stamp_ = 0;
    // Place in its world's list of moved transforms, while it is on it.
    static constexpr uint32_t not_listed = ~uint32_t{0};
    uint32_t moved_slot_ = not_listed;
};

}  // namespace crane
