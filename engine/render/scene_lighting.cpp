/*
 * Turns the lighting component's editable fields into the plain settings the renderer draws with,
 * and registers those fields under their scene names. Each frame the scene renderer asks for the
 * settings of the world, so a changed field shows on the next draw.
 */
#include "engine/render/scene_lighting.h"

#include <algorithm>

#include "engine/core/class_builder.h"
#include "engine/core/world.h"
#include "engine/ui/name_colour.h"

namespace crane::render {

Vec3 LightingSettings::sun_direction() const { return glm::normalize(quat_from_euler(sun_angles) * Vec3(0, 0, 1)); }

LightingSettings SceneLighting::settings() const {
    LightingSettings s;
    s.sun_angles = sun_angles;
    s.sun_colour = sun_colour;
    s.sun_intensity = sun_intensity;
    s.sky_ambient = sky_ambient;
    s.ground_ambient = ground_ambient;
    s.sky_colour = sky_colour;
    s.fog_colour = fog_colour;
    s.highlight_texture = highlight_texture;
    s.fog_start = fog_start;
    s.fog_end = fog_end;
    // The shaders use 1 - strength as a light factor, which must not go negative. The distance
    // below sizes the shadow map's box, and a zero would give that box no width.
    s.shadow_strength = std::clamp(shadow_strength, 0.0f, 1.0f);
    s.shadow_distance = std::max(shadow_distance, 1.0f);
    return s;
}

LightingSettings SceneLighting::of(const World& world) {
    LightingSettings s;
    for (SceneLighting* l : world.find_components<SceneLighting>())
        if (l->is_live()) {
            s = l->settings();
            break;
        }
    // Runs after the component is read, so a sky material with a known colour wins over its
    // sky_colour; the fog colour stays as set.
    if (const MaterialRef& sky = world.sky_material(); !sky.empty())
        if (const auto colour = ui::named_colour(sky.name)) s.sky_colour = Vec3(*colour);
    return s;
}

void SceneLighting::describe(ClassBuilder<SceneLighting>& c) {
    using S = SceneLighting;
    c.field("sun_angles", &S::sun_angles)
        .field("sun_colour", &S::sun_colour)
        .field("sun_intensity", &S::sun_intensity)
        .field("sky_ambient", &S::sky_ambient)
        .field("ground_ambient", &S::ground_ambient)
        .field("sky_colour", &S::sky_colour)
        .field("fog_colour", &S::fog_colour)
        .field("fog_start", &S::fog_start)
        .field("fog_end", &S::fog_end)
        .field("shadow_strength", &S::shadow_strength)
        .field("shadow_distance", &S::shadow_distance)
        .field("highlight_texture", &S::highlight_texture);
}

}  // namespace crane::render

CRANE_CLASS_NAMED(crane::render::SceneLighting, "SceneLighting")
