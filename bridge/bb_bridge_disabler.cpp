#include "bridge/bb_bridge_disabler.h"

#include "ads/orvek_ads_manager.h"
#include "bridge/progress_keys.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"

namespace crane {

namespace {

// A part the scene forgot to fill in is reported and skipped, so one hole does not
// stop the rest of the bridge from showing.
SceneObject* part_at(const BB_BridgeDisabler& self, std::size_t i) {
    SceneObject* part = i < self.BridgeParts.size() ? self.BridgeParts[i].get() : nullptr;
    if (!part)
        Log::error("BB_BridgeDisabler on \"" + self.object().path() + "\": no bridge part " + std::to_string(i) +
                   " (" + std::to_string(self.BridgeParts.size()) + " in BridgeParts)");
    return part;
}

}  // namespace

void BB_BridgeDisabler::on_start() {
    const PrefStore& prefs = world().prefs();
    CurrentBridge = progress_keys::chosen_bridge(prefs);
    CurrentLevel = progress_keys::chosen_level(prefs);
    CurrentBridgeName = progress_keys::level_stars_key(CurrentLocation, CurrentBridge, CurrentLevel);
    if (OrvekAdsManager* ads = OrvekAdsManager::Instance())
        ads->ShowInterstitial();
    else
        Log::info("BB_BridgeDisabler: no ads manager in this run, no interstitial");
}

void BB_BridgeDisabler::Show(int num) {
    for (std::size_t i = 0; i < BridgeParts.size(); ++i) {
        if (SceneObject* part = part_at(*this, i)) part->set_active(static_cast<long long>(i) < num);
        Log::info("Show part " + std::to_string(i));
    }
}

int BB_BridgeDisabler::ClosestBridgeEnd(int q) {
    for (int end : BridgeLengths) {
        if (end > q) {
            Log::info(std::to_string(end));
            return end;
        }
    }
    return static_cast<int>(BridgeNames.size());
}

void BB_BridgeDisabler::Disabler() {
    const PrefStore& prefs = world().prefs();
    const int count = static_cast<int>(BridgeNames.size());
    for (int i = 0; i < count; ++i) {
        const std::string& key = BridgeNames[static_cast<std::size_t>(i)];
        if (key == CurrentBridgeName) {
            // The part being built keeps its state; the rest of its own bridge is not
            // built yet. The run's end is taken once, from the part being built, so the
            // hiding stops at its bridge and the next bridge is read from its keys.
            const int end = ClosestBridgeEnd(i);
            while (i + 1 < end) {
                ++i;
                Log::info("Disabled bridge " + std::to_string(i));
                if (SceneObject* part = part_at(*this, static_cast<std::size_t>(i))) part->set_active(false);
            }
        } else if (prefs.has_key(key)) {
            if (SceneObject* part = part_at(*this, static_cast<std::size_t>(i)))
                part->set_active(prefs.get_int(key) == progress_keys::level_won);
        }
    }
}


CRANE_CLASS(BB_BridgeDisabler)

}  // namespace crane
