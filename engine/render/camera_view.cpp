/*
 * Builds the matrices the scene is drawn with and maps world points to pixels with them.
 * CameraView::of takes pose and lens from the main camera, or frames the live meshes' positions
 * when there is none, and both ways end in looking, which fills the matrices. project then needs
 * only view_projection and the size stored there.
 */
#include "engine/render/camera_view.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/mesh_renderer.h"
#include "engine/core/world.h"
#include "engine/core/camera.h"

namespace crane::render {

CameraView CameraView::looking(const Vec3& position, const Quat& rotation, float fov, float near_plane,
                               float far_plane, int width, int height) {
    CameraView v;
    // At least one pixel each way, so the aspect ratio below never divides by zero.
    v.width = std::max(width, 1);
    v.height = std::max(height, 1);
    v.position = position;
    v.forward = rotation * Vec3(0, 0, 1);
    v.near_plane = near_plane;
    v.far_plane = far_plane;
    v.field_of_view = fov;
    const Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The inverse pose is applied first, then the z flip: a point 10 ahead of the camera has z 10
    // after the inverse and -10 after the flip.
    v.view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
    v.projection = glm::perspective(glm::radians(fov), static_cast<float>(v.width) / static_cast<float>(v.height),
                                    near_plane, far_plane);
    v.view_projection = v.projection * v.view;
    return v;
}

CameraView CameraView::of(const World& world, int width, int height) {
    if (const Camera* cam = Camera::find_main(world)) {
        const Transform& t = cam->transform();
        CameraView v = looking(t.position(), t.rotation(), cam->field_of_view(), cam->near_plane(), cam->far_plane(),
                               width, height);
        v.from_camera = true;
        return v;
    }
    // No camera: frame whatever is there.
    Vec3 lo(1e30f), hi(-1e30f);
    bool any = false;
    for (MeshRenderer* r : world.find_components<MeshRenderer>()) {
        if (!r->is_live()) continue;
        const Vec3 p = r->transform().position();
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        any = true;
    }
    Vec3 centre(0, 0, 0);
    float radius = 10.0f;
    if (any) {
        centre = (lo + hi) * 0.5f;
        // Half the diagonal of the positions' box, at least 5 so that a single mesh, whose box has
        // no size, is still seen from a distance.
        radius = std::max(glm::length(hi - lo) * 0.5f, 5.0f);
    }
    // With radius 10 the eye stands 10.8 above and 18 behind the centre.
    const Vec3 eye = centre + Vec3(0, 0.6f, -1.0f) * (radius * 1.8f);
    return looking(eye, quat_look_rotation(centre - eye), 60.0f, 0.3f, std::max(1000.0f, radius * 8.0f), width,
                   height);
}

Vec2 CameraView::project(const Vec3& p, float* depth) const {
    // With this perspective matrix clip.w is the distance along the view, which is why it serves
    // as depth. The pixel result means nothing on screen when depth is not positive, so callers
    // should test it.
    const Vec4 clip = view_projection * Vec4(p, 1.0f);
    if (depth) *depth = clip.w;
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width), (ndc.y * 0.5f + 0.5f) * static_cast<float>(height)};
}

}  // namespace crane::render
