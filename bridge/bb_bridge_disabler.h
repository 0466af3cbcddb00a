#pragma once
// Shows or hides whole bridge parts: as a count from the mission set-up (Show), or from
// the stored level states (Disabler). Asks for an interstitial when the scene starts.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_BridgeDisabler : public Behaviour {
public:
    std::vector<std::string> BridgeNames;             // level-state key of each part
    std::vector<Handle<SceneObject>> BridgeParts;     // parallel to BridgeNames
    int CurrentLocation = 0;
    int CurrentBridge = 0;                            // from "ChosenBridge" at start
    int CurrentLevel = 0;                             // from "ChosenLevel" at start
    std::string CurrentBridgeName;                    // level-state key being played
    std::vector<int> BridgeLengths;                   // ascending run ends (exclusive)
    int CurBridgeLength = 0;                          // unused

    void on_start() override;

    // Shows parts 0 to num - 1, hides the rest, one log line per part.
    void Show(int num);
    void Disabler();
    // End index of the bridge run that holds part q.
    int ClosestBridgeEnd(int q);

    static void describe(ClassBuilder<BB_BridgeDisabler>& c) {
        c.field("BridgeNames", &BB_BridgeDisabler::BridgeNames)
            .field("BridgeParts", &BB_BridgeDisabler::BridgeParts)
            .field("CurrentLocation", &BB_BridgeDisabler::CurrentLocation)
            .field("CurrentBridge", &BB_BridgeDisabler::CurrentBridge)
            .field("CurrentLevel", &BB_BridgeDisabler::CurrentLevel)
            .field("CurrentBridgeName", &BB_BridgeDisabler::CurrentBridgeName)
            .field("BridgeLengths", &BB_BridgeDisabler::BridgeLengths)
            .field("CurBridgeLength", &BB_BridgeDisabler::CurBridgeLength)
            .operation("Show", &BB_BridgeDisabler::Show)
            .operation("Disabler", &BB_BridgeDisabler::Disabler);
    }
};

}  // namespace crane
