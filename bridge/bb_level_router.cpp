/*
 * Turns the stored location into a build index at scene start and loads that scene; an unknown
 * value gets a warning and the base scene.
 */
#include "bridge/bb_level_router.h"

#include "bridge/progress_keys.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"

namespace crane {

namespace {
constexpr int base_scene = 1;
constexpr int location_count = 3;
}  // namespace

int BB_LevelRouter::SceneForLocation(int location) {
    // Locations 0, 1 and 2 give 1, 2 and 3; -1 or 3 gives 1.
    return location >= 0 && location < location_count ? base_scene + location : base_scene;
}

void BB_LevelRouter::on_start() {
    const int location = progress_keys::chosen_location(world().prefs());
    if (location < 0 || location >= location_count)
        Log::warning("BB_LevelRouter: unknown location " + std::to_string(location) +
                     " in \"ChosenLocation\"; loading the base location");
    world().load_scene(SceneForLocation(location));
}


CRANE_CLASS(BB_LevelRouter)

}  // namespace crane
