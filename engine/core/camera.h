#pragma once
// A perspective camera looking along its object's forward (+z) axis with its up (+y)
// axis up. Kept small: what pointer presses need to turn a screen point into a ray.
// Screen points are in pixels of World::screen_width/height, origin bottom-left, y up.
//
// Scene class "Camera": "field_of_view" (vertical, degrees, 60), "near" (0.3), "far"
// (1000), "main" (false). The main camera is the first live one marked main, else the
// first live one on an object tagged "MainCamera".
#include "engine/core/class_builder.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace crane {

class World;

class Camera : public Component {
public:
    float field_of_view() const { return field_of_view_; }
    void set_field_of_view(float degrees) { field_of_view_ = degrees; }
    float near_plane() const { return near_; }
    float far_plane() const { return far_; }
    void set_clip_planes(float near_distance, float far_distance);
    bool is_main() const { return main_; }
    void set_main(bool on) { main_ = on; }

    static Camera* find_main(const World& world);

    // From the near plane through the screen point, unit direction.
    Ray screen_point_to_ray(const Vec2& screen) const;
    // Screen pixels width / height of the world's screen.
    float aspect() const;

    void on_create() override;

    static void describe(ClassBuilder<Camera>& c);

private:
    float field_of_view_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool main_ = false;
};

}  // namespace crane
