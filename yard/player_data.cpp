#include "yard/player_data.h"

#include <algorithm>

#include "engine/core/log.h"

namespace crane {

namespace yard_keys {

std::string level_current(int location) { return "LevelCurrent" + std::to_string(location); }
std::string level_ended(int location) { return "LevelEnded" + std::to_string(location); }
std::string level_count(int location) { return "LevelCount" + std::to_string(location); }
// The underscore keeps the indices apart: location 1, level 12 gives "lvl1_12", but location 11,
// level 2 gives "lvl11_2".
std::string stars(int location, int level) { return "lvl" + std::to_string(location) + "_" + std::to_string(level); }

int stored_locations_count(const PrefStore& prefs) {
    if (!prefs.has_key(locations_count)) return -1;
    const int n = prefs.get_int(locations_count);
    // LoadPlayerData sizes three arrays by this count, so a huge damaged value has to stop here.
    if (n < 0 || n > max_locations) {
        Log::warning("Stored \"LocationsCount\" " + std::to_string(n) + " is not a location count (0 to " +
                     std::to_string(max_locations) + "); read as missing");
        return -1;
    }
    return n;
}

}  // namespace yard_keys

PlayerData LoadPlayerData(const PrefStore& prefs) {
    const int stored = yard_keys::stored_locations_count(prefs);
    const int n = stored < 0 ? 0 : stored;
    PlayerData r;
    r.LevelsCurrent = LocationInts(n);
    r.LevelsEnded = LocationInts(n);
    r.LevelsCount = LocationInts(n);
    for (int i = 0; i < n; ++i) {
        r.LevelsCurrent[i] = prefs.get_int(yard_keys::level_current(i));
        r.LevelsEnded[i] = prefs.get_int(yard_keys::level_ended(i));
        r.LevelsCount[i] = prefs.get_int(yard_keys::level_count(i));
    }
    r.Score = prefs.get_int(yard_keys::score);
    r.Country = 0;
    r.Location = prefs.get_int(yard_keys::location);
    r.LocationsCount = n;
    return r;
}

void SavePlayerData(PrefStore& prefs, const PlayerData& playerInfo, SaveDone on_done) {
    // A count larger than the arrays would read past them: write what the arrays hold.
    const int n = std::min({playerInfo.LocationsCount, playerInfo.LevelsCurrent.size(), playerInfo.LevelsEnded.size(),
                            playerInfo.LevelsCount.size()});
    // With a count of 5 and arrays of 5, 3 and 5, n is 3 and the last two locations are not
    // written. A negative count is itself the minimum, so it passes without this error and is
    // saved as 0.
    if (n != playerInfo.LocationsCount)
        Log::error("Progress record says " + std::to_string(playerInfo.LocationsCount) +
                   " locations but holds arrays for " + std::to_string(n) + "; saving " + std::to_string(n));
    const int count = n < 0 ? 0 : n;
    for (int i = 0; i < count; ++i) {
        prefs.set_int(yard_keys::level_current(i), playerInfo.LevelsCurrent[i]);
        prefs.set_int(yard_keys::level_ended(i), playerInfo.LevelsEnded[i]);
        prefs.set_int(yard_keys::level_count(i), playerInfo.LevelsCount[i]);
    }
    prefs.set_int(yard_keys::score, playerInfo.Score);
    prefs.set_int(yard_keys::location, playerInfo.Location);
    prefs.set_int(yard_keys::locations_count, count);
    // The write happens off the game thread; its outcome arrives in a later frame.
    prefs.save_now([on_done = std::move(on_done)](const SaveResult& saved) {
        if (!saved.ok) Log::error("Progress not saved: " + saved.error);
        // on_done was moved into the lambda because the outcome arrives after this function has
        // returned. It may be empty, as it is by default.
        if (on_done) on_done(saved);
    });
}

PlayerData InitPlayerData(PrefStore& prefs, int location_buttons, std::span<const int> level_counts) {
    const int wanted = std::clamp(location_buttons, 0, yard_keys::max_locations);
    const int stored = yard_keys::stored_locations_count(prefs);
    if (stored < wanted) {
        // First run (stored -1), or a game update that brought new locations.
        const int from = stored < 0 ? 0 : stored;
        if (stored >= 0)
            Log::info("Progress store has " + std::to_string(stored) + " locations, the menu " +
                      std::to_string(wanted) + "; adding the new ones");
        prefs.set_int(yard_keys::locations_count, wanted);
        // A location's progress outlives a lost count (it cannot be rebuilt); its level
        // count is the scene's, since a count left from another build of the game would
        // open levels it does not have.
        for (int i = from; i < wanted; ++i) {
            if (!prefs.has_key(yard_keys::level_ended(i))) prefs.set_int(yard_keys::level_ended(i), -1);
            const auto at = static_cast<std::size_t>(i);
            prefs.set_int(yard_keys::level_count(i), at < level_counts.size() ? level_counts[at] : 0);
        }
        prefs.save_now([](const SaveResult& saved) {
            if (!saved.ok) Log::error("Progress not saved: " + saved.error);
        });
    }
    return LoadPlayerData(prefs);
}

}  // namespace crane
