#pragma once
// Camera poses kept on a yard crane for the scene's camera rig; nothing reads them yet and
// Cam() is a placeholder bound to a button.
#include <vector>

#include "engine/core/class_builder.h"

namespace crane {

class Crane : public Behaviour {
public:
    std::vector<Vec3> cam_poses;
    std::vector<Vec3> cam_rotes;
    int cam_place_id = 0;

    void Cam() {}

    static void describe(ClassBuilder<Crane>& c) {
        c.field("cam_poses", &Crane::cam_poses)
            .field("cam_rotes", &Crane::cam_rotes)
            .field("cam_place_id", &Crane::cam_place_id)
            .operation("Cam", &Crane::Cam);
    }
};

}  // namespace crane
