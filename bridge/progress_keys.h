#pragma once
// Bridge-mode progress in the preference store: the key names, what their values mean,
// the defaults when a key is missing, the first-run set and the win record. Every
// bridge class builds and reads its keys through here, so the syntax lives in one place.
//
// Indices: location l (0 base, 1 winter, 2 islands), bridge b and level v counted from 0.
// Keys are a prefix followed by the indices in plain decimal joined by "_":
// "BridgeLock1_2", "LevelStars0_3_5".
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace crane {
class PrefStore;
}

namespace crane::progress_keys {

// --- fixed key names ---
inline constexpr std::string_view money_key = "money";
inline constexpr std::string_view chosen_location_key = "ChosenLocation";
inline constexpr std::string_view chosen_bridge_key = "ChosenBridge";
inline constexpr std::string_view chosen_level_key = "ChosenLevel";

// --- keys built from indices ---
std::string bridge_lock_key(int location, int bridge);               // "BridgeLock" l "_" b
std::string bridge_cost_key(int location, int bridge);               // "BridgeCost" l "_" b
std::string level_stars_key(int location, int bridge, int level);    // "LevelStars" l "_" b "_" v

// --- values ---
inline constexpr int level_locked = 4;
inline constexpr int level_open = 0;
inline constexpr int level_won = 3;
inline constexpr int bridge_unlocked = 1;
inline constexpr int win_pay = 500;
inline constexpr int reward_pay = 500;

// --- reads with their defaults ---
int money(const PrefStore& prefs);                                    // missing: 0
void set_money(PrefStore& prefs, int value);
// Money plus a payout, held at the largest stored value instead of wrapping.
int money_plus(int money, int amount);

// The menu's test: any non-zero lock value is open.
bool bridge_listed_open(const PrefStore& prefs, int location, int bridge);
// The win's and the next button's test: exactly 1 is open.
bool bridge_unlocked_exactly(const PrefStore& prefs, int location, int bridge);
void unlock_bridge(PrefStore& prefs, int location, int bridge);

// The price, or nothing when the bridge has no price key.
std::optional<int> bridge_cost(const PrefStore& prefs, int location, int bridge);

// Level state; the default depends on the reader (the menu reads 4, the cables 0).
int level_state(const PrefStore& prefs, int location, int bridge, int level, int fallback);
// Exists with a value of 3 or less.
bool level_reached(const PrefStore& prefs, std::string_view level_key);
// Reads 3 (missing reads 0).
bool level_won_key(const PrefStore& prefs, std::string_view level_key);

int chosen_location(const PrefStore& prefs);  // missing: 0
int chosen_bridge(const PrefStore& prefs);    // missing: 0
int chosen_level(const PrefStore& prefs);     // missing: 0
void write_choice(PrefStore& prefs, int location, int bridge, int level);

// --- level counts ---
// Levels of a bridge as the menu lists them (same in every location): 4, 4, 6, 6, 8;
// nothing for any other bridge index.
std::optional<int> menu_level_count(int bridge);

// --- first run ---
struct BridgeValue {
    int location;
    int bridge;
    int value;
};
// The prices written on the first run, in writing order.
std::span<const BridgeValue> first_run_prices();
// True when "BridgeLock0_0" is missing.
bool first_run_needed(const PrefStore& prefs);
// Opens the first bridge and its first level in every location and writes the prices.
// "money" is left alone.
void write_first_run(PrefStore& prefs);

// --- developer key set ---
struct BridgeLevels {
    int location;
    int bridge;
    int levels;
};
std::span<const BridgeLevels> developer_levels();
// Opens every bridge of the price table and marks developer_levels() won.
void write_developer_set(PrefStore& prefs);

// --- the win ---
// Records the win of (bridge, level) in a location: 3 stars, the pay, and the opening
// of the next level, or of the next bridge's first level when this was the last.
void record_win(PrefStore& prefs, int location, int bridge, int level);

struct MissionChoice {
    int bridge;
    int level;
};
// Where the win panel's next button goes: the next level of this bridge if its key
// exists, else the next bridge's first level if that bridge is unlocked (exactly 1);
// nothing means the menu.
std::optional<MissionChoice> next_after_win(const PrefStore& prefs, int location, int bridge, int level);

}  // namespace crane::progress_keys
