/*
 * Keeps bridge progress as integers in the PrefStore passed to each call and holds no changing
 * state of its own. write_first_run seeds the store, record_win moves progress on, and
 * next_after_win then reads the keys as record_win left them. Whether a level key exists matters
 * as much as its value: both win functions take a missing key for the next level to mean that the
 * bridge has no further level.
 */
#include "bridge/progress_keys.h"

#include <array>
#include <limits>

#include "engine/prefs/pref_store.h"

namespace crane::progress_keys {

namespace {

std::string join(std::string_view prefix, std::initializer_list<int> indices) {
    std::string key(prefix);
    bool first = true;
    for (int i : indices) {
        // Without the separator, indices 1, 12 and 11, 2 would both end in "112" and share one
        // key.
        if (!first) key += '_';
        key += std::to_string(i);
        first = false;
    }
    return key;
}

// The rows serve twice: write_first_run stores their values, and write_developer_set unlocks each
// bridge listed here.
constexpr std::array<BridgeValue, 11> prices = {{
    {0, 0, 0},
    {0, 1, 1500},
    {0, 2, 4000},
    {0, 3, 8000},
    {0, 4, 12000},
    {1, 0, 0},
    {1, 1, 6000},
    {1, 2, 10000},
    {2, 0, 0},
    {2, 1, 8000},
    {2, 2, 12000},
}};

constexpr std::array<BridgeLevels, 11> developer_table = {{
    {0, 0, 4},
    {0, 1, 4},
    {0, 2, 6},
    {0, 3, 5},
    {0, 4, 9},
    {1, 0, 4},
    {1, 1, 7},
    {1, 2, 10},
    {2, 0, 5},
    {2, 1, 5},
    {2, 2, 5},
}};

constexpr int location_count = 3;

}  // namespace

std::string bridge_lock_key(int location, int bridge) { return join("BridgeLock", {location, bridge}); }
std::string bridge_cost_key(int location, int bridge) { return join("BridgeCost", {location, bridge}); }
std::string level_stars_key(int location, int bridge, int level) {
    return join("LevelStars", {location, bridge, level});
}

int money(const PrefStore& prefs) { return prefs.get_int(money_key, 0); }
void set_money(PrefStore& prefs, int value) { prefs.set_int(money_key, value); }

int money_plus(int money, int amount) {
    // Adding in a wider type avoids int overflow, which is undefined: 2147483600 + 500 is exactly
    // 2147484100 here and is then held at 2147483647.
    const long long sum = static_cast<long long>(money) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

bool bridge_listed_open(const PrefStore& prefs, int location, int bridge) {
    return prefs.get_int(bridge_lock_key(location, bridge), 0) != 0;
}

bool bridge_unlocked_exactly(const PrefStore& prefs, int location, int bridge) {
    return prefs.get_int(bridge_lock_key(location, bridge), 0) == bridge_unlocked;
}

void unlock_bridge(PrefStore& prefs, int location, int bridge) {
    prefs.set_int(bridge_lock_key(location, bridge), bridge_unlocked);
}

std::optional<int> bridge_cost(const PrefStore& prefs, int location, int bridge) {
    const std::string key = bridge_cost_key(location, bridge);
    // A stored price of 0 is a real price, as for the first bridge of each location, so a missing
    // key has to be told apart from it.
    if (!prefs.has_key(key)) return std::nullopt;
    return prefs.get_int(key);
}

int level_state(const PrefStore& prefs, int location, int bridge, int level, int fallback) {
    return prefs.get_int(level_stars_key(location, bridge, level), fallback);
}

bool level_reached(const PrefStore& prefs, std::string_view level_key) {
    // The key has to exist, so a level never written does not count. Of the stored states, open
    // (0) and won (3) pass and locked (4) fails.
    return prefs.has_key(level_key) && prefs.get_int(level_key) <= level_won;
}

bool level_won_key(const PrefStore& prefs, std::string_view level_key) {
    return prefs.get_int(level_key, 0) == level_won;
}

int chosen_location(const PrefStore& prefs) { return prefs.get_int(chosen_location_key, 0); }
int chosen_bridge(const PrefStore& prefs) { return prefs.get_int(chosen_bridge_key, 0); }
int chosen_level(const PrefStore& prefs) { return prefs.get_int(chosen_level_key, 0); }

void write_choice(PrefStore& prefs, int location, int bridge, int level) {
    prefs.set_int(chosen_location_key, location);
    prefs.set_int(chosen_bridge_key, bridge);
    prefs.set_int(chosen_level_key, level);
}

std::optional<int> menu_level_count(int bridge) {
    switch (bridge) {
        case 0:
        case 1: return 4;
        case 2:
        case 3: return 6;
        case 4: return 8;
        default: return std::nullopt;
    }
}

std::span<const BridgeValue> first_run_prices() { return prices; }

// write_first_run writes this key, which ends the first-run state. write_developer_set writes it
// too, so this is also false after that call.
bool first_run_needed(const PrefStore& prefs) { return !prefs.has_key(bridge_lock_key(0, 0)); }

void write_first_run(PrefStore& prefs) {
    for (int l = 0; l < location_count; ++l) unlock_bridge(prefs, l, 0);
    // The 0 must be written out although some reads default to 0: level_reached tests for the key
    // itself, and level_state with a fallback of 4 would report the level as locked.
    for (int l = 0; l < location_count; ++l) prefs.set_int(level_stars_key(l, 0, 0), level_open);
    for (const BridgeValue& p : prices) prefs.set_int(bridge_cost_key(p.location, p.bridge), p.value);
}

std::span<const BridgeLevels> developer_levels() { return developer_table; }

void write_developer_set(PrefStore& prefs) {
    for (const BridgeValue& p : prices) unlock_bridge(prefs, p.location, p.bridge);
    // levels is a count, so the row {0, 2, 6} marks levels 0 to 5 of that bridge.
    for (const BridgeLevels& b : developer_table)
        for (int v = 0; v < b.levels; ++v) prefs.set_int(level_stars_key(b.location, b.bridge, v), level_won);
}

void record_win(PrefStore& prefs, int location, int bridge, int level) {
    prefs.set_int(level_stars_key(location, bridge, level), level_won);
    // The pay is added on each call, also when the level had been won before.
    set_money(prefs, money_plus(money(prefs), win_pay));
    const std::string next_level = level_stars_key(location, bridge, level + 1);
    if (prefs.has_key(next_level)) {
        // Only a locked level is changed. Writing 0 regardless would turn a later level already
        // won (3) back to merely open when an earlier one is replayed.
        if (prefs.get_int(next_level) == level_locked) prefs.set_int(next_level, level_open);
        // A further level on this bridge ends the work here, so the next bridge's first level is
        // opened only from the last level.
        return;
    }
    const std::string next_first = level_stars_key(location, bridge + 1, 0);
    // A missing first-level key reads 0, not 4, so it is left missing. A bridge still locked at
    // this moment gets no open level from the win.
    if (bridge_unlocked_exactly(prefs, location, bridge + 1) && prefs.get_int(next_first, 0) == level_locked)
        prefs.set_int(next_first, level_open);
}

// Tests only that the next level's key exists, not its state, so call it after record_win, which
// has opened that level if it was locked. Example: after level 3 of bridge 0, with no key for
// level 4 and bridge 1 unlocked, the result is {1, 0}.
std::optional<MissionChoice> next_after_win(const PrefStore& prefs, int location, int bridge, int level) {
    if (prefs.has_key(level_stars_key(location, bridge, level + 1))) return MissionChoice{bridge, level + 1};
    if (bridge_unlocked_exactly(prefs, location, bridge + 1)) return MissionChoice{bridge + 1, 0};
    return std::nullopt;
}

}  // namespace crane::progress_keys
