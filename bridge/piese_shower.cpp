/*
 * Sets the active state of each piece present afresh on each call, so a smaller num hides pieces
 * again.
 */
#include "bridge/piese_shower.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace crane {

void PieseShower::Show(int num) {
    for (std::size_t i = 0; i < Pieses.size(); ++i) {
        SceneObject* piece = Pieses[i].get();
        if (!piece) {
            Log::error("PieseShower on \"" + object().path() + "\": Pieses[" + std::to_string(i) + "] is missing");
            continue;
        }
        // Compared as signed numbers, so a negative num hides all pieces instead of converting to
        // a huge unsigned value.
        piece->set_active(static_cast<long long>(i) < num);
    }
}


CRANE_CLASS(PieseShower)

}  // namespace crane
