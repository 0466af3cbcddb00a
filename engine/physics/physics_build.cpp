/*
 * Turns a definition struct into a component on an object, or into an error text when the
 * definition fails its check. The public functions differ just in the types and the class name
 * they hand to one shared template, which checks first, then adds the component and applies the
 * definition to it.
 */
#include "engine/physics/physics_build.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/collision_capsule.h"
#include "engine/physics/collision_sphere.h"
#include "engine/physics/elastic_joint.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/revolute_joint.h"
#include "engine/physics/weld_joint.h"

namespace crane {

namespace {

// Joints have no check of their own beyond the anchor.
std::string check(const JointDef& d) {
    if (!std::isfinite(d.anchor.x) || !std::isfinite(d.anchor.y) || !std::isfinite(d.anchor.z))
        return "anchor is not a finite vector";
    return {};
}


// Checking comes before add_component, so a refused definition leaves the object as it was.
template <class T, class D>
BuildResult<T> build(SceneObject& object, const D& def, const char* what) {
    BuildResult<T> r;
    // The call depends on D, so argument-dependent lookup also finds the checks declared in
    // physics_defs.h, which the local check would otherwise hide. For a RevoluteDef the exact
    // match wins over the JointDef one.
    if (std::string e = check(def); !e.empty()) {
        r.error = "Object \"" + object.path() + "\": " + what + ": " + e;
        return r;
    }
    T& c = object.add_component<T>();
    c.apply(def);
    // Points at the component without owning it; the object keeps it among its components.
    r.component = &c;
    r.ok = true;
    return r;
}

}  // namespace

BuildResult<PhysicsBody> add_body(SceneObject& o, const BodyDef& d) { return build<PhysicsBody>(o, d, "PhysicsBody"); }
BuildResult<CollisionBox> add_box(SceneObject& o, const BoxDef& d) { return build<CollisionBox>(o, d, "CollisionBox"); }
BuildResult<CollisionSphere> add_sphere(SceneObject& o, const SphereDef& d) {
    return build<CollisionSphere>(o, d, "CollisionSphere");
}
BuildResult<CollisionCapsule> add_capsule(SceneObject& o, const CapsuleDef& d) {
    return build<CollisionCapsule>(o, d, "CollisionCapsule");
}
BuildResult<HeightfieldTerrain> add_terrain(SceneObject& o, const TerrainDef& d) {
    return build<HeightfieldTerrain>(o, d, "HeightfieldTerrain");
}
BuildResult<WeldJoint> add_weld_joint(SceneObject& o, const JointDef& d) { return build<WeldJoint>(o, d, "WeldJoint"); }
BuildResult<BallJoint> add_ball_joint(SceneObject& o, const JointDef& d) { return build<BallJoint>(o, d, "BallJoint"); }
BuildResult<RevoluteJoint> add_revolute_joint(SceneObject& o, const RevoluteDef& d) {
    return build<RevoluteJoint>(o, d, "RevoluteJoint");
}
BuildResult<ElasticJoint> add_elastic_joint(SceneObject& o, const ElasticDef& d) {
    return build<ElasticJoint>(o, d, "ElasticJoint");
}

}  // namespace crane
