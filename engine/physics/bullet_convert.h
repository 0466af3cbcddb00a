#pragma once
// Between our glm types and Bullet's.
#include <cmath>

#include "engine/core/math.h"
#include "engine/physics/bullet_headers.h"

namespace crane::detail {

inline btVector3 to_bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 to_vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion to_bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// glm's constructor takes w first and Bullet's takes it last, so the arguments change places here.
inline Quat to_quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(const Vec3& p, const Quat& q) { return btTransform(to_bt(q), to_bt(p)); }

// Bullet's shapes take their scale without mirrored axes.
inline Vec3 abs_vec(const Vec3& v) { return Vec3(std::abs(v.x), std::abs(v.y), std::abs(v.z)); }

}  // namespace crane::detail
