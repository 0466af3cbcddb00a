/*
 * Builds unit quaternions from Euler degrees, an axis and angle or a look direction, reads Euler
 * angles back, and offers clamped blends and number text for logs. It keeps no state.
 * quat_from_euler and euler_from_quat are a pair: the second picks its matrix elements to suit the
 * first's product order, so changing one means changing the other.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace crane {

Quat quat_from_euler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

float wrap_degrees(float a) {
    float w = std::fmod(a, 360.0f);
    // fmod keeps the sign of a: -90 stays -90 and becomes 270 here.
    if (w < 0) w += 360.0f;
    // A tiny negative such as -1e-9 plus 360 rounds to exactly 360 in a float, which is outside
    // the range.
    if (w >= 360.0f) w -= 360.0f;
    // Snap the float dust near the seam so 359.99999 reads as 0.
    if (360.0f - w < 1e-4f) w = 0.0f;
    return w;
}

Vec3 euler_from_quat(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R = Ry * Rx * Rz.
    auto r = [&](int row, int col) { return m[col][row]; };
    // In this order r(1, 2) is -sin x. Rounding can push it just past 1, where asin would give
    // NaN.
    const float sx = std::clamp(-r(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about a quarter of a degree of 90 up or down, cos x nears zero and so do both
    // arguments of each atan2 below.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {
        // Gimbal lock: put the whole turn about y.
        z = 0.0f;
        // With z at 0 the first column of R is (cos y, 0, -sin y).
        y = std::atan2(-r(2, 0), r(0, 0));
    }
    return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

Quat quat_from_axis_angle(const Vec3& axis, float degrees) {
    const float len = glm::length(axis);
    if (len < 1e-12f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat quat_look_rotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-12f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // The cross product vanishes when up lies along forward. Looking straight up, (0, 1, 0), with
    // the default up, z steps in and right becomes (-1, 0, 0).
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float blend(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 blend(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Quat blend_rotation(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

std::string format_float(float v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    // "-0.0" reads badly in logs.
    std::string s = buf;
    // -0.04 at one decimal prints as "-0.0" and loses its sign; "-0.1" keeps it because of the 1.
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string format_vec3(const Vec3& v) {
    return "(" + format_float(v.x, 1) + ", " + format_float(v.y, 1) + ", " + format_float(v.z, 1) + ")";
}

}  // namespace crane
