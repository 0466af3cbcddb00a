#include "bridge/bb_start_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bridge/bb_mission_manager.h"
#include "bridge/bb_mission_manager_islands.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/bb_mission_manager_winter.h"
#include "engine/core/log.h"
#include "engine/core/mesh_renderer.h"
#include "engine/core/world.h"
#include "engine/core/camera.h"

namespace crane {

CRANE_CLASS(BB_StartView)

namespace {

struct Framed {
    SceneObject* crane = nullptr;
    SceneObject* piece = nullptr;
    SceneObject* target = nullptr;
};

template <class Manager>
bool read_manager(World& world, Framed& out) {
    const Manager* m = world.find_component<Manager>();
    if (!m) return false;
    out.crane = m->Crane.get();
    out.piece = m->SinglePiece.get();
    if (m->CurrentTarget >= 0 && m->CurrentTarget < static_cast<int>(m->Targets.size()))
        out.target = m->Targets[static_cast<std::size_t>(m->CurrentTarget)].get();
    return true;
}

// The world box of every drawn mesh at or below o.
void add_bounds(const SceneObject& o, Vec3& lo, Vec3& hi) {
    std::vector<MeshRenderer*> renderers;
    o.get_components_in_children<MeshRenderer>(renderers);
    for (const MeshRenderer* r : renderers) {
        const Transform& t = r->object().transform();
        const Vec3 a = r->bounds_min(), b = r->bounds_max();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = t.point_to_world(Vec3(corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (renderers.empty()) {
        lo = glm::min(lo, o.transform().position());
        hi = glm::max(hi, o.transform().position());
    }
}

}  // namespace

Vec3 BB_StartView::framing_position(Vec3 lo, Vec3 hi, Quat rotation, float fov_degrees, float aspect, float margin,
                                    float min_distance, float top_kept) {
    const Vec3 centre = (lo + hi) * 0.5f;
    const Vec3 right = rotation * Vec3(1, 0, 0), up = rotation * Vec3(0, 1, 0), forward = rotation * Vec3(0, 0, 1);
    const float full_tan_v = std::tan(glm::radians(fov_degrees) * 0.5f) / std::max(margin, 1.0f);
    const float kept = std::clamp(top_kept, 0.0f, 0.8f);
    // The picture's lower part [-T, T - 2 kept T] holds the box: its half height and how
    // far its middle lies below the picture's.
    const float tan_v = full_tan_v * (1 - kept);
    const float tan_h = full_tan_v * std::max(aspect, 0.1f);
    float distance = min_distance;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
        const Vec3 r = p - centre;
        // Seen from `distance` behind the centre, the point lies glm::dot(r, forward) further on.
        const float along = glm::dot(r, forward);
        distance = std::max(distance, std::abs(glm::dot(r, right)) / tan_h - along);
        distance = std::max(distance, std::abs(glm::dot(r, up)) / tan_v - along);
    }
    // Raised, the camera sees the middle that much lower in the picture.
    return centre - forward * distance + up * (kept * full_tan_v * distance);
}

void BB_StartView::on_frame() {
    // The first frame comes after every behaviour's start, so set-up has run.
    if (framed_) return;
    framed_ = true;
    World& w = world();
    Framed f;
    const auto* islands = w.find_component<BB_MissionManager_Islands>();
    if (islands && islands->DerekLevel) return;  // the derrick's levels have their own camera place
    if (!read_manager<BB_MissionManagerNew>(w, f) && !read_manager<BB_MissionManager>(w, f) &&
        !read_manager<BB_MissionManager_Winter>(w, f) && !read_manager<BB_MissionManager_Islands>(w, f))
        return;
    if (!f.crane || !f.piece || !f.target) return;

    Vec3 lo(1e30f), hi(-1e30f);
    for (const SceneObject* o : {f.crane, f.piece, f.target}) add_bounds(*o, lo, hi);
    Transform& own = transform();
    const Camera* camera = object().get_component<Camera>();
    const float fov = camera ? camera->field_of_view() : 60.0f;
    const float aspect = w.screen_height() > 0 ? static_cast<float>(w.screen_width()) / w.screen_height() : 16.0f / 9;
    const Vec3 at = framing_position(lo, hi, own.rotation(), fov, aspect, Margin, MinDistance, TopKept);
    own.set_position(at);
    if (Transform* view = Viewpoint.get()) view->set_position(at);
}

}  // namespace crane
