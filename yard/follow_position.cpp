#include "yard/follow_position.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(FollowPosition)

void FollowPosition::on_start() {
    if (!target) give_up();
}

void FollowPosition::on_frame() {
    // The target may go away later in the scene; that reads as unset too.
    Transform* t = target.get();
    if (!t) {
        give_up();
        return;
    }
    transform().set_position(t->position());
}

void FollowPosition::give_up() {
    Log::error("FollowPosition -> target is not set; disabling...");
    set_enabled(false);
}

}  // namespace crane
