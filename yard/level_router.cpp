#include "yard/level_router.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "yard/level_info.h"

namespace crane {

// 0, -1 and 11 all become 1, so the result minus one is a valid index into the set-up table.
int LevelRouter::LevelForId(int level_id) { return level_id >= 1 && level_id <= 10 ? level_id : 1; }

void LevelRouter::on_start() {
    if (!levels) levels = world().find_component<LevelController>();
    LevelController* lc = levels.get();
    if (!lc) {
        Log::error("LevelRouter: no LevelController in the scene; no level laid out");
        return;
    }
    const int id = LevelInfo::level_id;
    if (id < 1 || id > 10)
        Log::warning("LevelRouter: no level chosen (level_id " + std::to_string(id) + "); playing level 1");
    void (LevelController::*const set_ups[])() = {
        &LevelController::Level1, &LevelController::Level2, &LevelController::Level3, &LevelController::Level4,
        &LevelController::Level5, &LevelController::Level6, &LevelController::Level7, &LevelController::Level8,
        &LevelController::Level9, &LevelController::Level10};
    // The id is left as it is: a win reads it to mark a level of the menu passed, and
    // a level nobody chose must not be marked.
    (lc->*set_ups[LevelForId(id) - 1])();
}

CRANE_CLASS(LevelRouter)

}  // namespace crane
