/*
 * Waits a moment after the scene starts, then walks the three parallel lists and switches on each
 * cable whose key counts as won and whose bridge part is active. It never switches a cable off.
 */
#include "bridge/bb_cabels_enabler.h"

#include "bridge/progress_keys.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"

namespace crane {

void BB_CabelsEnabler::on_start() { call_later("CheckCabels", check_delay_seconds); }

void BB_CabelsEnabler::CheckCabels() {
    const PrefStore& prefs = world().prefs();
    for (std::size_t i = 0; i < BridgePartsReqsForCabels.size(); ++i) {
        // Tested before the handles, so a hole in the lists is reported only once its level is
        // won.
        if (!progress_keys::level_won_key(prefs, BridgePartsReqsForCabels[i])) continue;
        SceneObject* part = i < BridgePartsGO.size() ? BridgePartsGO[i].get() : nullptr;
        SceneObject* cable = i < Cabels.size() ? Cabels[i].get() : nullptr;
        if (!part || !cable) {
            Log::error("BB_CabelsEnabler on \"" + object().path() + "\": cable " + std::to_string(i) +
                       " has no cable or no bridge part");
            continue;
        }
        if (part->active_self()) cable->set_active(true);
    }
}


CRANE_CLASS(BB_CabelsEnabler)

}  // namespace crane
