/*
 * Keeps the player's progress record, playerInfo, and moves between the menu pages on it. on_start
 * has to run first, since it replaces the record read from the scene with the one InitPlayerData
 * returns. Choosing a country lays out the location buttons; choosing a location checks it, shows
 * the levels page and refreshes the level buttons; choosing a level stores the choice and loads
 * the play scene. Per-location lists are indexed only after has() confirms the location.
 */
#include "menus/menu_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "menus/menu_names.h"

namespace crane {

namespace {

// The list is parsed as plain ints first because its length sets how many locations the result
// holds; an earlier length in out is replaced.
void read_ints(LocationInts& out, const nlohmann::json& j, LoadContext& ctx) {
    std::vector<int> values;
    FieldCodec<std::vector<int>>::read(values, j, ctx);
    out = LocationInts(static_cast<int>(values.size()));
    out.values() = std::move(values);
}

// A handle that resolves to no object is skipped, so a page or button left unset does not stop the
// others from switching.
void set_active(const Handle<SceneObject>& h, bool on) {
    if (SceneObject* o = h.get()) o->set_active(on);
}

// Accepts null because callers pass find_child results straight in, and a button may lack that
// child.
void show_picture(SceneObject* o, const SpriteRef& picture) {
    if (!o) return;
    if (auto* image = o->get_component<ui::Image>()) image->sprite = picture;
}

void place(SceneObject& o, float x, float y) {
    if (auto* box = o.get_component<ui::RectBox>()) box->anchored_position = Vec2(x, y);
}

}  // namespace

// Keys missing from the object leave v's existing values alone, while an unknown key is reported
// through ctx.fail.
void FieldCodec<PlayerData>::read(PlayerData& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) detail::wrong_type(ctx, name, j);
    const std::string base = ctx.place;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // Built from base each time, so a fault in Score is reported at base.Score and keys do not
        // pile up from one turn to the next.
        ctx.place = base + "." + key;
        if (key == "Score") FieldCodec<int>::read(v.Score, *it, ctx);
        else if (key == "Country") FieldCodec<int>::read(v.Country, *it, ctx);
        else if (key == "Location") FieldCodec<int>::read(v.Location, *it, ctx);
        else if (key == "LocationsCount") FieldCodec<int>::read(v.LocationsCount, *it, ctx);
        else if (key == "LevelsCurrent") read_ints(v.LevelsCurrent, *it, ctx);
        else if (key == "LevelsEnded") read_ints(v.LevelsEnded, *it, ctx);
        else if (key == "LevelsCount") read_ints(v.LevelsCount, *it, ctx);
        else ctx.fail("no field \"" + key + "\" in a progress record");
    }
    ctx.place = base;
}

// The crane:: qualifier selects the free function; without it the name would find this member and
// call itself.
PlayerData MenuManager::LoadPlayerData(const PrefStore& prefs) { return crane::LoadPlayerData(prefs); }

void MenuManager::SavePlayerData(PrefStore& prefs, const PlayerData& playerInfo, SaveDone on_done) {
    crane::SavePlayerData(prefs, playerInfo, std::move(on_done));
}

std::string MenuManager::where() const { return "MenuManager on \"" + object().path() + "\""; }

// Chooses the first page from the open_level_page flag: absent leaves the pages as the scene has
// them, a value other than 1 shows the main menu, and 1 reopens the levels of the stored location.
void MenuManager::on_start() {
    PrefStore& prefs = world().prefs();
    // Copied out first because the assignment below overwrites playerInfo, including the level
    // counts the scene supplied.
    const std::vector<int> counts = playerInfo.LevelsCount.values();
    playerInfo = InitPlayerData(prefs, static_cast<int>(locationButtons.size()), counts);

    if (!prefs.has_key(yard_keys::open_level_page)) return;
    if (prefs.get_int(yard_keys::open_level_page) != 1) {
        SelectMenu(mainMenuSelector);
        return;
    }
    // Back from the play scene: the levels of the location last played.
    if (location_usable(playerInfo.Location)) {
        SelectMenu(levelsSelector);
        UpdateStars(static_cast<int>(lvlButtons.size()));
    } else {
        SelectMenu(mainMenuSelector);
    }
    // Cleared after use, also when the location was unusable, so that the flag does not ask for
    // the levels page again.
    prefs.set_int(yard_keys::open_level_page, 0);
}

bool MenuManager::location_usable(int location) const {
    if (!playerInfo.LevelsCount.has(location) || !playerInfo.LevelsEnded.has(location) ||
        !playerInfo.LevelsCurrent.has(location)) {
        Log::warning(where() + ": location " + std::to_string(location) + " is not in the progress record (" +
                     std::to_string(playerInfo.LevelsCount.size()) + " locations)");
        return false;
    }
    const int count = playerInfo.LevelsCount[location];
    // With more levels than buttons, ArrangeLevels would clamp the count and the last levels would
    // have no button, so the location is refused.
    if (count > static_cast<int>(lvlButtons.size())) {
        Log::warning(where() + ": location " + std::to_string(location) + " has " + std::to_string(count) +
                     " levels but the menu only " + std::to_string(lvlButtons.size()) + " level buttons");
        return false;
    }
    return true;
}

// At most one page ends up active; a value matching no selector hides all four.
void MenuManager::SelectMenu(int i) {
    set_active(CountryMenu, i == countrySelector);
    set_active(LevelMenu, i == levelsSelector);
    set_active(LocationsMenu, i == locationsSelector);
    set_active(MainMenu, i == mainMenuSelector);
}

void MenuManager::SelectCountry(int CountryNum) {
    playerInfo.Country = CountryNum;
    ArrangeLocations();
    SelectMenu(locationsSelector);
}

// Country 0 shows five locations, any other country three. Buttons 3 and 4 are hidden first, so
// they vanish when moving from five to three, and the second loop turns them on again for five.
void MenuManager::ArrangeLocations() {
    const int n = playerInfo.Country == 0 ? 5 : 3;
    const int buttons = static_cast<int>(locationButtons.size());
    for (int j = 3; j < std::min(5, buttons); ++j) set_active(locationButtons[static_cast<std::size_t>(j)], false);
    for (int j = 0; j < std::min(n, buttons); ++j) {
        SceneObject* o = locationButtons[static_cast<std::size_t>(j)].get();
        if (!o) continue;
        o->set_active(true);
        // With the default spacing, n = 5 gives x = -240, -120, 0, 120, 240 and n = 3 gives -120,
        // 0, 120. The row is centred on 0 because buttonsX is half of buttonsDistanceX.
        place(*o, buttonsX + static_cast<float>(2 * j - n) * 0.5f * buttonsDistanceX, 0);
    }
}

// A refused location leaves both the record and the visible page unchanged.
void MenuManager::SelectLocation(int locNum) {
    if (!location_usable(locNum)) return;
    playerInfo.Location = locNum;
    SelectMenu(levelsSelector);
    UpdateStars(static_cast<int>(lvlButtons.size()));
}

void MenuManager::ArrangeLevels() {
    const int L = playerInfo.Location;
    if (!playerInfo.LevelsCount.has(L)) return;
    if (maxColumns <= 0) {
        Log::error(where() + ": maxColumns is " + std::to_string(maxColumns) + "; it must be positive");
        return;
    }
    const int count = std::clamp(playerInfo.LevelsCount[L], 0, static_cast<int>(lvlButtons.size()));
    // For 7 levels in 5 columns, last is 6 / 5 = 1, so there are 2 rows. A count of 0 gives one
    // row, but the loop does not run.
    const int last = (count - 1) / maxColumns;
    const int rows = last + 1;
    for (int i = 0; i < count; ++i) {
        SceneObject* o = lvlButtons[static_cast<std::size_t>(i)].get();
        if (!o) continue;
        const int row = i / maxColumns;
        const int col = i % maxColumns;
        // The last row may be short and is centred by its own length: with 7 levels and the
        // defaults, the first row starts at x = -240 and the two left over stand at -60 and 60.
        const int in_row = row < last ? maxColumns : count - maxColumns * last;
        place(*o, buttonsX + buttonsDistanceX * (static_cast<float>(col) - 0.5f * static_cast<float>(in_row)),
              buttonsY - (static_cast<float>(row) - 0.5f * static_cast<float>(rows)) * buttonsDistanceY);
    }
}

// Refreshes the first n level buttons from the record and the stored stars. A button past the
// location's level count is hidden, one past the next open level is locked, and the rest are open.
void MenuManager::UpdateStars(int n) {
    ArrangeLevels();
    const int L = playerInfo.Location;
    if (!playerInfo.LevelsCount.has(L) || !playerInfo.LevelsEnded.has(L)) return;
    // star[4] and star[stars] are read below without further checks, so a short list has to stop
    // here.
    if (star.size() < 5) {
        Log::error(where() + ": star needs 5 pictures (0 to 3 stars and the lock), has " +
                   std::to_string(star.size()));
        return;
    }
    const PrefStore& prefs = world().prefs();
    // LevelsEnded is the index of the last finished level: at 2, levels 0 to 2 are finished, 3 is
    // open and 4 onwards are locked.
    const int next = playerInfo.LevelsEnded[L] + 1;
    const int shown = std::clamp(n, 0, static_cast<int>(lvlButtons.size()));
    for (int i = 0; i < shown; ++i) {
        SceneObject* button = lvlButtons[static_cast<std::size_t>(i)].get();
        if (!button) continue;
        if (i >= playerInfo.LevelsCount[L]) {
            button->set_active(false);
            continue;
        }
        // Needed because a location with fewer levels may have hidden this button earlier.
        button->set_active(true);
        SceneObject* image = button->find_child(menu_names::Image);
        SceneObject* text = button->find_child(menu_names::Text);
        if (i > next) {
            show_picture(image, star[4]);
            if (text) text->set_active(false);
            show_picture(button, blocked);
            continue;
        }
        if (i == next) {
            show_picture(image, star[0]);
        } else {
            const std::string key = yard_keys::stars(L, i);
            if (!prefs.has_key(key)) {
                // A level counted as finished but without a stored result shows an empty star row;
                // a stored value outside 0 to 3 leaves the picture as it was.
                show_picture(image, star[0]);
            } else if (const int stars = prefs.get_int(key); stars >= 0 && stars <= 3) {
                show_picture(image, star[static_cast<std::size_t>(stars)]);
            }
        }
        // Undoes the hiding done in the locked branch, since the same button serves every
        // location.
        if (text) text->set_active(true);
        show_picture(button, unlocked);
    }
}

void MenuManager::LoadLevel(int levelID) {
    const int L = playerInfo.Location;
    if (!playerInfo.LevelsCount.has(L) || !playerInfo.LevelsEnded.has(L) || !playerInfo.LevelsCurrent.has(L)) {
        Log::warning(where() + ": level " + std::to_string(levelID) + " of location " + std::to_string(L) +
                     " not started: the location is not in the progress record");
        return;
    }
    // Repeats the lock rule of UpdateStars, so a click on a locked button does nothing: with
    // LevelsEnded at 2, levels 0 to 3 can start, if the location has that many.
    if (levelID > playerInfo.LevelsEnded[L] + 1 || levelID < 0 || levelID >= playerInfo.LevelsCount[L]) return;
    playerInfo.LevelsCurrent[L] = levelID;
    // The level starts either way; the record stays in the store's memory and goes out
    // with the next save.
    // The outcome comes after the menu has gone, so the note carries its own words.
    const std::string note = where() + ": level " + std::to_string(levelID) + " of location " + std::to_string(L);
    SavePlayerData(world().prefs(), playerInfo, [note](const SaveResult& saved) {
        if (!saved.ok) Log::error(note + " starts with its choice unsaved: " + saved.error);
    });
    set_active(textLoading, true);
    Log::info("Loading level " + std::to_string(levelID) + " in location " + std::to_string(L));
    world().load_scene(play_scene);
}

CRANE_CLASS(MenuManager)

}  // namespace crane
