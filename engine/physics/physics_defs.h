#pragma once
// Plain descriptions of physics components with their defaults, for building them from
// code (see physics_build.h). check() names the first thing wrong with one, or is empty.
#include <array>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace crane {

class PhysicsBody;

enum class Axis { x, y, z };

struct ColliderDef {
    Vec3 center{0, 0, 0};  // in the object's own space, before its scale
    bool trigger = false;  // reports overlaps, pushes nothing
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0..1
};

struct BoxDef : ColliderDef {
    Vec3 size{1, 1, 1};  // full edge lengths, before the object's scale
};

struct SphereDef : ColliderDef {
    float radius = 0.5f;
};

struct CapsuleDef : ColliderDef {
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    Axis direction = Axis::y;
};

struct TerrainDef : ColliderDef {
    Vec3 size{500, 60, 500};  // world units; y is the height of a sample at 1
    int heightmap_resolution = 513;  // samples along x and z: 2^n + 1
    int alphamap_resolution = 512;   // weight samples along x and z
    int alpha_layers = 1;            // texture layers
    float base_height = 0.0f;        // the starting height of every sample, 0..1
};

struct BodyDef {
    float mass = 1.0f;  // kilograms
    bool kinematic = false;  // moved by its transform only, pushes dynamic bodies
    bool use_gravity = true;
    Vec3 center_of_mass{0, 0, 0};  // in the object's space
    Vec3 velocity{0, 0, 0};         // world units per second
    Vec3 angular_velocity{0, 0, 0};  // degrees per second about the world axes
    std::array<bool, 3> freeze_position{false, false, false};  // world x, y, z
    std::array<bool, 3> freeze_rotation{false, false, false};  // about world x, y, z
    float drag = 0.0f;          // per second: v' = v / (1 + drag * dt)
    float angular_drag = 0.05f;  // the same for turning
};

struct JointDef {
    Handle<PhysicsBody> connected_body;  // unset: the joint holds on to the world
    Vec3 anchor{0, 0, 0};  // in the joint's object space
};

struct RevoluteDef : JointDef {
    Vec3 axis{1, 0, 0};  // in the joint's object space
    bool use_limits = false;
    float min_angle = -90.0f;  // degrees
    float max_angle = 90.0f;
};

// Each axis of the limits: 0 locks it, a positive value lets it move that far either
// way (units, or degrees for turning), a negative value leaves it free.
struct ElasticDef : JointDef {
    Vec3 linear_limit{0, 0, 0};
    Vec3 angular_limit{-1, -1, -1};
    float spring = 0.0f;  // stiffness pulling back to the pose at connection; 0: none
    float damper = 0.0f;
};

std::string check(const ColliderDef& d);
std::string check(const BoxDef& d);
std::string check(const SphereDef& d);
std::string check(const CapsuleDef& d);
std::string check(const TerrainDef& d);
std::string check(const BodyDef& d);
std::string check(const RevoluteDef& d);
std::string check(const ElasticDef& d);

}  // namespace crane
