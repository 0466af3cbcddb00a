/*
 * Instantiates the front entry of the template list once at start; an empty list or unset entry
 * logs an error and creates nothing.
 */
#include "bridge/bb_initializer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

void BB_Initializer::on_start() {
    const SceneObject* first = templatesToInitialize.empty() ? nullptr : templatesToInitialize.front().get();
    if (!first) {
        Log::error("BB_Initializer on \"" + object().path() + "\": no template to create");
        return;
    }
    world().instantiate(*first);
}


CRANE_CLASS(BB_Initializer)

}  // namespace crane
