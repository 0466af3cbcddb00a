#pragma once
// Building physics components from code, from the definition structs of
// physics_defs.h. A definition that fails its check adds nothing and says why.
//
//   BoxDef box;
//   box.size = {2, 1, 2};
//   box.trigger = true;
//   if (auto r = add_box(target, box); !r) Log::error(r.error);
#include <string>

#include "engine/core/result.h"
#include "engine/physics/physics_defs.h"

namespace crane {

class SceneObject;
class PhysicsBody;
class CollisionBox;
class CollisionSphere;
class CollisionCapsule;
class HeightfieldTerrain;
class WeldJoint;
class BallJoint;
class RevoluteJoint;
class ElasticJoint;

// ok exactly when component is set.
template <class T>
struct BuildResult : Result {
    T* component = nullptr;
    T* operator->() const { return component; }
};

BuildResult<PhysicsBody> add_body(SceneObject& object, const BodyDef& def = {});
BuildResult<CollisionBox> add_box(SceneObject& object, const BoxDef& def = {});
BuildResult<CollisionSphere> add_sphere(SceneObject& object, const SphereDef& def = {});
BuildResult<CollisionCapsule> add_capsule(SceneObject& object, const CapsuleDef& def = {});
BuildResult<HeightfieldTerrain> add_terrain(SceneObject& object, const TerrainDef& def = {});
BuildResult<WeldJoint> add_weld_joint(SceneObject& object, const JointDef& def = {});
BuildResult<BallJoint> add_ball_joint(SceneObject& object, const JointDef& def = {});
BuildResult<RevoluteJoint> add_revolute_joint(SceneObject& object, const RevoluteDef& def = {});
BuildResult<ElasticJoint> add_elastic_joint(SceneObject& object, const ElasticDef& def = {});

}  // namespace crane
