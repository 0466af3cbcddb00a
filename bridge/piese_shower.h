#pragma once
// Shows the pieces of the current bridge already set in earlier levels.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class PieseShower : public Behaviour {
public:
    std::vector<Handle<SceneObject>> Pieses;  // in building order

    // Shows pieces 0 to num - 1, hides the rest.
    void Show(int num);

    static void describe(ClassBuilder<PieseShower>& c) {
        c.field("Pieses", &PieseShower::Pieses).operation("Show", &PieseShower::Show);
    }
};

}  // namespace crane
