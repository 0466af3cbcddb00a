#pragma once
// The crane yard's progress record and its keys in the preference store.
//
// Keys: "LocationsCount", "Score", "Location", and per location i "LevelCurrent" i,
// "LevelEnded" i, "LevelCount" i; stars of a won level "lvl" l "_" v; "levels" asks the
// menu to open at its level page. Indices are plain decimal. A missing key reads 0.
//
// The record's three arrays are shared by its copies, as the menu and the controller
// pass one record around and expect a change through one copy to show in the other.
// Reads outside an array give a fallback and writes outside it are refused, so a
// store that disagrees with the scene never reaches past an array.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/pref_store.h"

namespace crane {

// One 32-bit value per location, shared by every copy.
class LocationInts {
public:
    LocationInts() : values_(std::make_shared<std::vector<int>>()) {}
    explicit LocationInts(int count, int fill = 0)
        : values_(std::make_shared<std::vector<int>>(static_cast<std::size_t>(count > 0 ? count : 0), fill)) {}

    int size() const { return static_cast<int>(values_->size()); }
    bool has(int i) const { return i >= 0 && i < size(); }
    int get(int i, int fallback = 0) const { return has(i) ? (*values_)[static_cast<std::size_t>(i)] : fallback; }
    // False (and nothing written) outside the array.
    bool set(int i, int value) {
        if (!has(i)) return false;
        (*values_)[static_cast<std::size_t>(i)] = value;
        return true;
    }
    // Only inside the array: check has() first.
    int& operator[](int i) { return (*values_)[static_cast<std::size_t>(i)]; }
    int operator[](int i) const { return (*values_)[static_cast<std::size_t>(i)]; }

    std::vector<int>& values() { return *values_; }
    const std::vector<int>& values() const { return *values_; }
    bool shares_with(const LocationInts& other) const { return values_ == other.values_; }

private:
    std::shared_ptr<std::vector<int>> values_;
};

struct PlayerData {
    std::int32_t Score = 0;
    std::int32_t Country = 0;  // never stored
    std::int32_t Location = 0;
    std::int32_t LocationsCount = 0;
    LocationInts LevelsCurrent;  // the level to play next, per location
    LocationInts LevelsEnded;    // the highest finished level, -1 for none
    LocationInts LevelsCount;    // levels per location
};

namespace yard_keys {

inline constexpr std::string_view locations_count = "LocationsCount";
inline constexpr std::string_view score = "Score";
inline constexpr std::string_view location = "Location";
inline constexpr std::string_view open_level_page = "levels";
inline constexpr int stars_won = 3;
// A stored location count beyond this is a damaged store, not a game.
inline constexpr int max_locations = 1000;

std::string level_current(int location);          // "LevelCurrent" i
std::string level_ended(int location);            // "LevelEnded" i
std::string level_count(int location);            // "LevelCount" i
std::string stars(int location, int level);       // "lvl" l "_" v

// The stored location count; -1 when it is missing or damaged (negative or over
// max_locations, logged as a warning).
int stored_locations_count(const PrefStore& prefs);

}  // namespace yard_keys

// A fresh record with fresh arrays, as long as the stored location count.
PlayerData LoadPlayerData(const PrefStore& prefs);
// Writes the whole record (never Country) and saves at once. The write runs off the
// game thread: on_done hears its outcome in a later frame, and a failure is logged as an
// error; the values stay in the store's memory, to be saved later.
void SavePlayerData(PrefStore& prefs, const PlayerData& playerInfo, SaveDone on_done = {});

// The menu's start-up step. location_buttons: the menu's location count;
// level_counts: the configured level count of each location (a missing entry counts 0).
// On the first run (no valid "LocationsCount") it writes the count and, where they are
// missing, "LevelEnded" i = -1 and "LevelCount" i. A store with fewer locations than the
// menu gains the new ones the same way; stored values are never changed. Saves at once
// when it wrote anything, then returns LoadPlayerData().
PlayerData InitPlayerData(PrefStore& prefs, int location_buttons, std::span<const int> level_counts);

}  // namespace crane
