#pragma once
// Shows the cables of bridge parts that are built and visible, once, shortly after the
// scene starts (the mission set-up shows the parts first).
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_CabelsEnabler : public Behaviour {
public:
    // Three parallel lists: the cable, the level-state key that allows it, and the
    // bridge part it hangs from.
    std::vector<Handle<SceneObject>> Cabels;
    std::vector<std::string> BridgePartsReqsForCabels;
    std::vector<Handle<SceneObject>> BridgePartsGO;

    static constexpr double check_delay_seconds = 0.12;

    void on_start() override;
    void CheckCabels();

    static void describe(ClassBuilder<BB_CabelsEnabler>& c) {
        c.field("Cabels", &BB_CabelsEnabler::Cabels)
            .field("BridgePartsReqsForCabels", &BB_CabelsEnabler::BridgePartsReqsForCabels)
            .field("BridgePartsGO", &BB_CabelsEnabler::BridgePartsGO)
            .operation("CheckCabels", &BB_CabelsEnabler::CheckCabels);
    }
};

}  // namespace crane
