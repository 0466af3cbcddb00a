/*
 * Checks definition structs before they become components, returning the first problem as text or
 * an empty string. Collider checks run the shared collider part first and then their own fields.
 * Range tests are mostly written as negated comparisons, because NaN makes every ordered
 * comparison false and so ends up refused.
 */
#include "engine/physics/physics_defs.h"

#include <cmath>

namespace crane {

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A power of two has a single bit set, so m & (m - 1) clears it to 0: 513 gives 512 & 511 = 0 and
// passes, 514 gives 513 & 512 = 512 and fails. Without m >= 1, n = 1 would pass with m = 0.
bool power_of_two_plus_one(int n) {
    const int m = n - 1;
    return m >= 1 && (m & (m - 1)) == 0;
}

}  // namespace

std::string check(const ColliderDef& d) {
    if (!finite(d.center)) return "center is not a finite vector";
    if (!(d.friction >= 0)) return "friction must be 0 or more";
    if (!(d.bounciness >= 0 && d.bounciness <= 1)) return "bounciness must lie in 0..1";
    return {};
}

std::string check(const BoxDef& d) {
    // The cast picks the base overload; without it this function would call itself without end.
    if (auto e = check(static_cast<const ColliderDef&>(d)); !e.empty()) return e;
    if (!finite(d.size) || !(d.size.x > 0 && d.size.y > 0 && d.size.z > 0)) return "size must be positive on every axis";
    return {};
}

std::string check(const SphereDef& d) {
    if (auto e = check(static_cast<const ColliderDef&>(d)); !e.empty()) return e;
    if (!(d.radius > 0) || !std::isfinite(d.radius)) return "radius must be positive";
    return {};
}

std::string check(const CapsuleDef& d) {
    if (auto e = check(static_cast<const ColliderDef&>(d)); !e.empty()) return e;
    if (!(d.radius > 0) || !std::isfinite(d.radius)) return "radius must be positive";
    if (!(d.height >= 0) || !std::isfinite(d.height)) return "height must be 0 or more";
    return {};
}

std::string check(const TerrainDef& d) {
    if (auto e = check(static_cast<const ColliderDef&>(d)); !e.empty()) return e;
    if (!finite(d.size) || !(d.size.x > 0 && d.size.y > 0 && d.size.z > 0)) return "size must be positive on every axis";
    if (!power_of_two_plus_one(d.heightmap_resolution) || d.heightmap_resolution > 4097)
        return "heightmap_resolution must be 2^n + 1, from 3 to 4097 (given " + std::to_string(d.heightmap_resolution) + ")";
    if (d.alphamap_resolution < 1 || d.alphamap_resolution > 4096) return "alphamap_resolution must lie in 1..4096";
    if (d.alpha_layers < 1 || d.alpha_layers > 32) return "alpha_layers must lie in 1..32";
    if (!(d.base_height >= 0 && d.base_height <= 1)) return "base_height must lie in 0..1";
    return {};
}

// Serves both add_body and PhysicsBody::on_create, so definitions from code and fields from a
// scene meet the same rules.
std::string check(const BodyDef& d) {
    if (!(d.mass > 0) || !std::isfinite(d.mass)) return "mass must be positive";
    if (!finite(d.center_of_mass)) return "center_of_mass is not a finite vector";
    if (!finite(d.velocity)) return "velocity is not a finite vector";
    if (!finite(d.angular_velocity)) return "angular_velocity is not a finite vector";
    if (!(d.drag >= 0) || !std::isfinite(d.drag)) return "drag must be 0 or more";
    if (!(d.angular_drag >= 0) || !std::isfinite(d.angular_drag)) return "angular_drag must be 0 or more";
    return {};
}

std::string check(const RevoluteDef& d) {
    if (!finite(d.anchor)) return "anchor is not a finite vector";
    // An axis this short gives no dependable direction to turn about.
    if (!finite(d.axis) || glm::length(d.axis) < 1e-6f) return "axis must be a non-zero vector";
    // The angles matter only when limits are on; equal angles are allowed.
    if (d.use_limits && !(d.min_angle <= d.max_angle)) return "min_angle must not exceed max_angle";
    return {};
}

std::string check(const ElasticDef& d) {
    if (!finite(d.anchor)) return "anchor is not a finite vector";
    // Negative limits pass on purpose, since they leave an axis free.
    if (!finite(d.linear_limit) || !finite(d.angular_limit)) return "limits must be finite";
    if (!(d.spring >= 0) || !(d.damper >= 0)) return "spring and damper must be 0 or more";
    return {};
}

}  // namespace crane
