#pragma once
// The view the scene is drawn from: the world's main camera (engine/core/camera.h),
// or, in a scene without one, a view from behind and above that takes in every mesh.
// World axes are x right, y up, z forward; the camera looks along its +z, so its view
// matrix turns z round for OpenGL, which looks along -z.
#include "engine/core/math.h"

namespace crane {
class World;
}

namespace crane::render {

struct CameraView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 view_projection{1.0f};
    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 1};
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    float field_of_view = 60.0f;  // vertical, degrees
    int width = 1;
    int height = 1;
    bool from_camera = false;

    static CameraView of(const World& world, int width, int height);
    static CameraView looking(const Vec3& position, const Quat& rotation, float fov, float near_plane,
                              float far_plane, int width, int height);

    // Screen pixels of a world point (origin bottom-left, y up) and its distance along
    // the view; behind the camera when depth <= 0.
    Vec2 project(const Vec3& world_point, float* depth = nullptr) const;
};

}  // namespace crane::render
