/*
 * Holds a perspective view and turns a screen pixel into a world ray through it. on_create()
 * replaces unusable angles and distances, which screen_point_to_ray() later puts into a tangent
 * and a ray start. The screen size is read from the world at each call, so a resize needs no step
 * here.
 */
#include "engine/core/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(Camera)

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("field_of_view", &Camera::field_of_view_)
        .field("near", &Camera::near_)
        .field("far", &Camera::far_)
        .field("main", &Camera::main_);
}

void Camera::set_clip_planes(float near_distance, float far_distance) {
    near_ = near_distance;
    far_ = far_distance;
}

void Camera::on_create() {
    // Negated so that a NaN, which fails both comparisons, is replaced too.
    if (!(field_of_view_ > 0 && field_of_view_ < 180)) {
        Log::error("Object \"" + object().path() + "\": Camera: field_of_view must lie between 0 and 180 degrees; 60 is used");
        field_of_view_ = 60.0f;
    }
    if (!(near_ > 0 && far_ > near_)) {
        Log::error("Object \"" + object().path() + "\": Camera: need 0 < near < far; 0.3 and 1000 are used");
        near_ = 0.3f;
        far_ = 1000.0f;
    }
}

Camera* Camera::find_main(const World& world) {
    Camera* tagged = nullptr;
    for (Camera* c : world.find_components<Camera>()) {
        if (!c->is_live()) continue;
        if (c->main_) return c;
        if (!tagged && c->object().has_tag(engine_names::MainCamera)) tagged = c;
    }
    return tagged;
}

float Camera::aspect() const {
    const int h = world().screen_height();
    return h > 0 ? static_cast<float>(world().screen_width()) / static_cast<float>(h) : 1.0f;
}

Ray Camera::screen_point_to_ray(const Vec2& screen) const {
    const float w = static_cast<float>(std::max(1, world().screen_width()));
    const float h = static_cast<float>(std::max(1, world().screen_height()));
    const float ndc_x = 2.0f * screen.x / w - 1.0f;
    const float ndc_y = 2.0f * screen.y / h - 1.0f;
    const float t = std::tan(glm::radians(field_of_view_) * 0.5f);
    const Vec3 local = glm::normalize(Vec3(ndc_x * t * (w / h), ndc_y * t, 1.0f));
    const Transform& tr = transform();
    Ray r;
    r.direction = tr.rotation() * local;
    // near_ is measured along z, so a slanted ray goes farther to reach the plane: at 90 degrees
    // on a square screen, the middle of the right edge has local.z 0.707 and starts 0.3 / 0.707,
    // about 0.42, away.
    r.origin = tr.position() + r.direction * (near_ / local.z);
    return r;
}

}  // namespace crane
