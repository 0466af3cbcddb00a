#pragma once
// Reading a window test's picture: a pixel at engine screen coordinates, the colour
// families the tests look for, and where a mesh's middle lies.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/math.h"
#include "engine/core/mesh_renderer.h"
#include "engine/core/scene_object.h"
#include "engine/render/image_file.h"

namespace crane::test {

// Engine screen rows run up from the bottom; the picture's run down from the top.
inline Vec3 pixel(const render::RgbaImage& img, Vec2 screen) {
    const int x = static_cast<int>(screen.x), y = img.height - 1 - static_cast<int>(screen.y);
    const bool inside = x >= 0 && x < img.width && y >= 0 && y < img.height;
    EXPECT_TRUE(inside) << "(" << screen.x << ", " << screen.y << ") is off the screen";
    if (!inside) return {};
    const uint8_t* p = img.at(x, y);
    return Vec3(p[0], p[1], p[2]);
}

inline bool reddish(Vec3 c) { return c.r > 110 && c.r > c.g * 2.0f && c.r > c.b * 2.0f; }
// A stand-in control's light face.
inline bool light_panel(Vec3 c) { return c.r > 170 && c.g > 170 && c.b > 170; }
// A grey whose brightness (the sum of its channels) lies in lo..hi.
inline bool grey(Vec3 c, float lo, float hi) {
    const float b = c.r + c.g + c.b;
    return b >= lo && b <= hi && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 45;
}

// Where a mesh's middle lies in the world.
inline Vec3 mesh_centre(const SceneObject& o) {
    const auto* r = o.get_component<MeshRenderer>();
    const Vec3 local = r ? (r->bounds_min() + r->bounds_max()) * 0.5f : Vec3(0);
    return Vec3(o.transform().world_matrix() * Vec4(local, 1.0f));
}

}  // namespace crane::test
