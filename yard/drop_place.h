#pragma once
// A trigger zone where containers are delivered. A "Container" entering it is taken off
// the hook, retagged "ContainerStay", moved to the "TerrainForRaycast" layer (the hook
// stands on it from then on), made kinematic and glided into the drop place's pose.
// Once it holds goodsMax containers and the last has settled, it reports to the
// GoodsController and switches itself off.
#include <vector>

#include "engine/core/class_builder.h"
#include "engine/physics/physics_body.h"

namespace crane {

class Main;
class hook;
class Container;

class DropPlace : public Behaviour {
public:
    TemplateRef cargoTemplate;          // spawned at the controller's blocksPlace when enabled
    Handle<SceneObject> marker;         // default: child "Marker"
    std::vector<Handle<Container>> goods;
    int goodsMax = 1;
    bool isLoaded = false;
    Handle<SceneObject> highlight;      // turned each frame to face along the camera's view
    Handle<Main> main;                  // default: the first in the scene
    Handle<hook> myHook;                // default: the first in the scene
    bool isMoving = false;
    Handle<Transform> movingCargo;
    Handle<PhysicsBody> movingRb;
    float movingSpeed = 0.5f;  // fraction of the remaining gap per second

    // Below this squared distance a gliding container snaps into place.
    static constexpr float snap_distance_squared = 0.005f;

    int goodsCurrent() const { return static_cast<int>(goods.size()); }
    void AddGoods(Container& container);
    void CheckIsLoaded();

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_trigger_enter(Collider& coll) override;

    static void describe(ClassBuilder<DropPlace>& c);

private:
    void release_hook();
};

}  // namespace crane
