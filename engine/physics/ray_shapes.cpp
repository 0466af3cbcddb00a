/*
 * Solves each shape's entry point directly from the ray equation, which relies on dir having unit
 * length. The box is cut as three slabs in its own space, the sphere is a quadratic, and the
 * capsule combines its round side with two calls to ray_sphere() for the ends. distance and normal
 * are written only when the result is true.
 */
#include "engine/physics/ray_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace crane::detail {

bool ray_box(const Vec3& origin, const Vec3& dir, float max_distance, const Vec3& center, const Quat& turn,
             const Vec3& half, float& distance, Vec3& normal) {
    // The conjugate undoes the turn only because turn is a unit quaternion.
    const Quat inv = glm::conjugate(turn);
    const Vec3 o = inv * (origin - center);
    const Vec3 d = inv * dir;
    float t_near = -std::numeric_limits<float>::infinity();
    float t_far = std::numeric_limits<float>::infinity();
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            // A ray parallel to this slab can't enter or leave it, so it misses unless it already
            // starts between the faces.
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        const float inv_d = 1.0f / d[i];
        float t0 = (-half[i] - o[i]) * inv_d;
        float t1 = (half[i] - o[i]) * inv_d;
        float s = -1.0f;  // the face entered: the low one when moving up the axis
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        // The last slab entered is where the ray enters the box. From z = -5 towards +z at half
        // extent 1, t0 is 4, t1 is 6, and the normal is (0, 0, -1).
        if (t0 > t_near) {
            t_near = t0;
            axis = i;
            side = s;
        }
        if (t1 < t_far) t_far = t1;
        if (t_near > t_far) return false;
    }
    if (axis < 0 || t_near < 0 || t_near > max_distance) return false;  // inside, behind or too far
    distance = t_near;
    Vec3 n(0, 0, 0);
    n[axis] = side;
    normal = turn * n;
    return true;
}

bool ray_sphere(const Vec3& origin, const Vec3& dir, float max_distance, const Vec3& center, float radius,
                float& distance, Vec3& normal) {
    const Vec3 m = origin - center;
    // The roots of t² + 2bt + c = 0 are the crossings. From 5 away at radius 1, b is -5, c is 24,
    // disc is 1, and the nearer root is 4.
    const float b = glm::dot(m, dir);
    const float c = glm::dot(m, m) - radius * radius;
    if (c < 0) return false;  // starts inside
    if (b > 0) return false;  // outside and moving away
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > max_distance) return false;
    distance = t;
    normal = glm::normalize(origin + dir * t - center);
    return true;
}

bool ray_capsule(const Vec3& origin, const Vec3& dir, float max_distance, const Vec3& p0, const Vec3& p1,
                 float radius, float& distance, Vec3& normal) {
    const Vec3 ba = p1 - p0;
    const float baba = glm::dot(ba, ba);
    const Vec3 oc = origin - p0;
    // Starting inside: the origin lies within radius of the segment.
    {
        const float s = baba > 0 ? std::clamp(glm::dot(oc, ba) / baba, 0.0f, 1.0f) : 0.0f;
        const Vec3 closest = p0 + ba * s;
        const Vec3 off = origin - closest;
        if (glm::dot(off, off) < radius * radius) return false;
    }
    float best = std::numeric_limits<float>::infinity();
    Vec3 best_normal(0, 1, 0);
    // The round side.
    if (baba > 0) {
        const float bard = glm::dot(ba, dir);
        const float baoc = glm::dot(ba, oc);
        // The side's quadratic is scaled by baba to avoid normalising the axis. a falls to zero as
        // the ray becomes parallel to the axis, and then only the caps can be entered.
        const float a = baba - bard * bard;
        if (a > 1e-12f * baba) {
            const float b = baba * glm::dot(oc, dir) - baoc * bard;
            const float c = baba * glm::dot(oc, oc) - baoc * baoc - radius * radius * baba;
            const float h = b * b - a * c;
            if (h >= 0) {
                const float t = (-b - std::sqrt(h)) / a;
                const float y = baoc + t * bard;
                // y is the position along the axis scaled by baba, so 0..baba spans p0 to p1;
                // beyond that the caps decide.
                if (t >= 0 && y >= 0 && y <= baba) {
                    best = t;
                    best_normal = (oc + dir * t - ba * (y / baba)) / radius;
                }
            }
        }
    }
    // The caps.
    for (const Vec3* end : {&p0, &p1}) {
        float t;
        Vec3 n;
        // Passing best as the limit means a cap counts only when it is entered before the side or
        // the other cap.
        if (ray_sphere(origin, dir, best, *end, radius, t, n) && t < best) {
            best = t;
            best_normal = n;
        }
    }
    if (!(best <= max_distance)) return false;
    distance = best;
    normal = glm::normalize(best_normal);
    return true;
}

}  // namespace crane::detail
