#pragma once
// The light and air of a scene: one sun with shadows, ambient light from the sky and
// the ground, the sky's tint behind everything and the fog that fades distant things
// into it. A scene without one gets the defaults below.
//
// Scene class "SceneLighting": "sun_angles" (Euler degrees of the way the sunlight
// travels, (50, 330, 0): from behind-left, high), "sun_colour", "sun_intensity" (1),
// "sky_ambient", "ground_ambient", "sky_colour", "fog_colour", "fog_start" and
// "fog_end" (world units from the camera; fog_end <= fog_start turns fog off),
// "shadow_strength" (0 none .. 1 black), "shadow_distance" (world units around the view
// that cast and take shadows), "highlight_texture" (a texture name whose renderers glow
// and pulse, outlined over whatever stands in front of them: the player's target).
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace crane {
template <class C>
class ClassBuilder;
class World;
}  // namespace crane

namespace crane::render {

struct LightingSettings {
    Vec3 sun_angles{50, 330, 0};
    Vec3 sun_colour{1.0f, 0.96f, 0.88f};
    float sun_intensity = 1.0f;
    Vec3 sky_ambient{0.46f, 0.52f, 0.60f};
    Vec3 ground_ambient{0.30f, 0.28f, 0.25f};
    Vec3 sky_colour{0.60f, 0.76f, 0.92f};
    Vec3 fog_colour{0.66f, 0.78f, 0.90f};
    float fog_start = 120.0f;
    float fog_end = 900.0f;
    float shadow_strength = 0.55f;
    float shadow_distance = 120.0f;
    std::string highlight_texture;

    // Unit vector the light travels along.
    Vec3 sun_direction() const;
};

class SceneLighting : public Component {
public:
    Vec3 sun_angles = LightingSettings{}.sun_angles;
    Vec3 sun_colour = LightingSettings{}.sun_colour;
    float sun_intensity = LightingSettings{}.sun_intensity;
    Vec3 sky_ambient = LightingSettings{}.sky_ambient;
    Vec3 ground_ambient = LightingSettings{}.ground_ambient;
    Vec3 sky_colour = LightingSettings{}.sky_colour;
    Vec3 fog_colour = LightingSettings{}.fog_colour;
    float fog_start = LightingSettings{}.fog_start;
    float fog_end = LightingSettings{}.fog_end;
    float shadow_strength = LightingSettings{}.shadow_strength;
    float shadow_distance = LightingSettings{}.shadow_distance;
    std::string highlight_texture;

    LightingSettings settings() const;

    // The first live one, else the defaults; a sky material set on the world at run
    // time gives the sky its name's colour (a name without a colour word changes nothing).
    static LightingSettings of(const World& world);

    static void describe(ClassBuilder<SceneLighting>& c);
};

}  // namespace crane::render
