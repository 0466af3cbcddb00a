#pragma once
// The scene's main camera, for behaviours that face it or take its orientation.
namespace crane {

class Transform;
class World;

// The main camera's transform (engine/core/camera.h says which camera that is);
// null when the scene has none.
Transform* find_main_camera(World& world);

}  // namespace crane
