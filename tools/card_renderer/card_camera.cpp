#include "tools/card_renderer/card_camera.h"

#include <algorithm>
#include <cmath>

namespace crane::cards {

namespace {

struct Frame {
    Vec3 right, up, forward;
    float tan_x, tan_y;
};

struct Extent {
    float x_lo = 1e30f, x_hi = -1e30f, y_lo = 1e30f, y_hi = -1e30f;
    float nearest = 1e30f;
};

// The points' extent in normalised screen coordinates from an eye at target - forward * dist.
Extent extent_of(const std::vector<Vec3>& points, const Frame& f, const Vec3& target, float dist) {
    const Vec3 eye = target - f.forward * dist;
    Extent e;
    for (const Vec3& p : points) {
        const Vec3 q = p - eye;
        const float z = glm::dot(q, f.forward);
        e.nearest = std::min(e.nearest, z);
        if (z <= 1e-3f) {
            e.x_lo = -1e30f;  // behind the eye: never fits
            continue;
        }
        const float x = glm::dot(q, f.right) / (z * f.tan_x), y = glm::dot(q, f.up) / (z * f.tan_y);
        e.x_lo = std::min(e.x_lo, x);
        e.x_hi = std::max(e.x_hi, x);
        e.y_lo = std::min(e.y_lo, y);
        e.y_hi = std::max(e.y_hi, y);
    }
    return e;
}

bool fits(const Extent& e, const CardFraming& k) {
    return e.x_lo >= -k.margin_x && e.x_hi <= k.margin_x && e.y_lo >= k.bottom && e.y_hi <= k.top;
}

// The nearest distance at which the points fit (they fit at every distance beyond it).
float fitting_distance(const std::vector<Vec3>& points, const Frame& f, const Vec3& target, const CardFraming& k,
                       float far) {
    float lo = 0.0f, hi = far;
    for (int i = 0; i < 60; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (fits(extent_of(points, f, target, mid), k) ? hi : lo) = mid;
    }
    return hi;
}

// The camera off the bridge on `side`, turned a little towards `along`.
CardCamera framed(const std::vector<Vec3>& points, const Vec3& along, const Vec3& side, const CardFraming& k) {
    CardCamera cam;
    cam.field_of_view = k.field_of_view;
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float turn = glm::radians(k.turn_degrees), down = glm::radians(k.down_degrees);
    const Vec3 away = glm::normalize(side * std::cos(turn) + along * std::sin(turn));
    Frame f;
    f.forward = glm::normalize(-away * std::cos(down) - Vec3(0, 1, 0) * std::sin(down));
    cam.rotation = quat_look_rotation(f.forward);
    f.right = cam.rotation * Vec3(1, 0, 0);
    f.up = cam.rotation * Vec3(0, 1, 0);
    f.tan_y = std::tan(glm::radians(k.field_of_view) * 0.5f);
    f.tan_x = f.tan_y * k.aspect;

    // Back off until it fits, then move the frame so the bridge sits in the middle of the
    // allowed band, a few times over (the shift changes the distance that fits a little).
    const float size = std::max(glm::length(hi - lo), 1.0f);
    const float far = size * 100.0f;
    Vec3 target = (lo + hi) * 0.5f;
    float dist = far;
    for (int round = 0; round < 6; ++round) {
        dist = fitting_distance(points, f, target, k, far);
        const Extent e = extent_of(points, f, target, dist);
        const float dx = (e.x_lo + e.x_hi) * 0.5f, dy = (e.y_lo + e.y_hi) * 0.5f - (k.top + k.bottom) * 0.5f;
        target += f.right * (dx * dist * f.tan_x) + f.up * (dy * dist * f.tan_y);
    }
    dist = fitting_distance(points, f, target, k, far);
    cam.position = target - f.forward * dist;
    const Extent e = extent_of(points, f, target, dist);
    cam.near_plane = std::clamp(e.nearest * 0.5f, 0.1f, 10.0f);
    cam.far_plane = std::max(1000.0f, dist * 10.0f);
    return cam;
}

}  // namespace

bool blocks(const Occluder& box, const Vec3& a, const Vec3& b) {
    const Vec3 p = Vec3(box.to_local * Vec4(a, 1.0f)), q = Vec3(box.to_local * Vec4(b, 1.0f));
    const Vec3 d = q - p;
    // Slabs, in the box's own space, along the segment's 0..1.
    float t0 = 0.001f, t1 = 0.999f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (p[i] < box.lo[i] || p[i] > box.hi[i]) return false;
            continue;
        }
        float near = (box.lo[i] - p[i]) / d[i], far = (box.hi[i] - p[i]) / d[i];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    return true;
}

int hidden_pieces(const CardScene& scene, const Vec3& eye) {
    int hidden = 0;
    for (const Vec3& piece : scene.pieces)
        for (const Occluder& o : scene.occluders)
            if (blocks(o, eye, piece)) {
                ++hidden;
                break;
            }
    return hidden;
}

CardCamera card_camera(const CardScene& scene, const CardFraming& k) {
    const std::vector<Vec3>& points = scene.points;
    if (points.empty()) {
        CardCamera cam;
        cam.field_of_view = k.field_of_view;
        return cam;
    }
    Vec3 mean(0.0f);
    for (const Vec3& p : points) mean += p;
    mean /= static_cast<float>(points.size());
    // The bridge's long way on the ground: the main axis of its points' spread.
    float sxx = 0, szz = 0, sxz = 0;
    for (const Vec3& p : points) {
        const float dx = p.x - mean.x, dz = p.z - mean.z;
        sxx += dx * dx;
        szz += dz * dz;
        sxz += dx * dz;
    }
    const float angle = 0.5f * std::atan2(2.0f * sxz, sxx - szz);
    Vec3 along(std::cos(angle), 0, std::sin(angle));
    Vec3 side(-along.z, 0, along.x);
    // First the side the sun comes from, so the faces seen are the lit ones.
    const Vec3 towards_sun(-scene.sun_direction.x, 0, -scene.sun_direction.z);
    if (glm::dot(side, towards_sun) < 0) side = -side;
    if (glm::dot(along, towards_sun) < 0) along = -along;

    CardCamera best;
    int best_hidden = -1;
    // In order of liking: low before high, the sunny side first; a later one only wins
    // by hiding less.
    for (const float down : {k.down_degrees, k.high_down_degrees})
        for (const float side_sign : {1.0f, -1.0f})
            for (const float turn_sign : {1.0f, -1.0f}) {
                CardFraming at = k;
                at.down_degrees = down;
                const CardCamera cam = framed(points, along * turn_sign, side * side_sign, at);
                const int hidden = hidden_pieces(scene, cam.position);
                if (best_hidden < 0 || hidden < best_hidden) {
                    best = cam;
                    best_hidden = hidden;
                }
            }
    return best;
}

}  // namespace crane::cards
