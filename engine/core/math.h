#pragma once
// Vector and rotation types of the engine. World axes: x right, y up, z forward.
// Euler angles are degrees applied about z, then x, then y (q = qy * qx * qz).
#include <string>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace crane {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float pi = 3.14159265358979323846f;

// A half-line: camera rays, physics queries.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit
    Vec3 point_at(float distance) const { return origin + direction * distance; }
};

Quat quat_from_euler(const Vec3& degrees);
// Angles in 0..360.
Vec3 euler_from_quat(const Quat& q);
Quat quat_from_axis_angle(const Vec3& axis, float degrees);
// Rotation that looks along forward with up as near to up as possible.
Quat quat_look_rotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// Factor clamped to 0..1.
float blend(float a, float b, float t);
Vec3 blend(const Vec3& a, const Vec3& b, float t);
Quat blend_rotation(const Quat& a, const Quat& b, float t);
float clamp01(float v);
// Angle moved towards 0..360 range.
float wrap_degrees(float degrees);

// "(1.0, 2.0, 3.0)": the form of a vector in log lines.
std::string format_vec3(const Vec3& v);
std::string format_float(float v, int decimals);

}  // namespace crane
