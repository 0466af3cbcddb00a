/*
 * Runs the flow of a play scene and carries its record between the preference store and
 * playerInfo. on_start loads the record and enters Play; Win updates it in memory and sets the
 * level's best stars; restarting or leaving for the menu saves it before asking for the next
 * scene. ChangeState handles the state and time scale, Win and Lose switch the screens, and
 * neither side calls the other.
 */
#include "menus/game_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "menus/menu_names.h"

namespace crane {

namespace {

constexpr const char* level_current_key = "LevelCurrent";
constexpr const char* level_ended_key = "LevelEnded";
constexpr const char* score_key = "Score";

void set_active(const Handle<SceneObject>& h, bool on) {
    if (SceneObject* o = h.get()) o->set_active(on);
}

std::string stars_key(int level) { return "lvl" + std::to_string(level); }

}  // namespace

// Keys left out of the JSON keep the value v already had. ctx.place is extended for each key so
// that a failure names the exact field, and is put back at the end.
void FieldCodec<GameManager::PlayerData>::read(GameManager::PlayerData& v, const nlohmann::json& j,
                                               LoadContext& ctx) {
    if (!j.is_object()) detail::wrong_type(ctx, name, j);
    const std::string base = ctx.place;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        ctx.place = base + "." + key;
        if (key == "LevelCurrent") FieldCodec<int>::read(v.LevelCurrent, *it, ctx);
        else if (key == "LevelEnded") FieldCodec<int>::read(v.LevelEnded, *it, ctx);
        else if (key == "LevelMax") FieldCodec<int>::read(v.LevelMax, *it, ctx);
        else if (key == "Score") FieldCodec<int>::read(v.Score, *it, ctx);
        else if (key == "Star") FieldCodec<int>::read(v.Star, *it, ctx);
        else ctx.fail("no field \"" + key + "\" in a game record");
    }
    ctx.place = base;
}

std::string GameManager::where() const { return "GameManager on \"" + object().path() + "\""; }

void GameManager::on_start() {
    LoadPlayerData();
    // Star is not among the loaded keys, so a value from the scene file would otherwise count
    // toward this attempt.
    playerInfo.Star = 0;
    ChangeState("Play");
}

// An unknown name changes nothing but the log. Win and Lose leave the time scale as it was.
void GameManager::ChangeState(const std::string& state) {
    Log::info("Switch game state to " + state);
    if (state == "Play") {
        gameState = GameState::Play;
        world().set_time_scale(1);
    } else if (state == "Pause") {
        gameState = GameState::Pause;
        world().set_time_scale(0);
    } else if (state == "Win") {
        gameState = GameState::Win;
    } else if (state == "Lose") {
        gameState = GameState::Lose;
    } else {
        Log::warning("STATE NOT FOUND!");
    }
}

void GameManager::LevelRestart() {
    SavePlayerData();
    world().set_time_scale(1);
    world().load_scene(play_scene);
}

void GameManager::LoadMenu() { leave_for_menu(0); }

void GameManager::LoadMenulLevel() { leave_for_menu(1); }

// The page is set first so that it is in the store when SavePlayerData asks for the write.
void GameManager::leave_for_menu(int level_page) {
    world().prefs().set_int(level_page_key, level_page);
    SavePlayerData();
    world().set_time_scale(1);
    world().load_scene(menu_scene);
}

void GameManager::Lose() {
    Log::info("Lose");
    set_active(screenGame, false);
    set_active(screenLose, true);
}

void GameManager::Win() {
    Log::info("Win " + std::to_string(playerInfo.Star) + " stars");
    set_active(screenGame, false);
    set_active(screenWin, true);
    // The clamped value is both stored and used to index star below, so a full set needs four
    // pictures.
    playerInfo.Star = std::clamp(playerInfo.Star, 0, 3);
    SetLevelStar(playerInfo.Star);
    // Replaying an earlier level must not lower it: with 4 ended, winning level 2 leaves 4.
    if (playerInfo.LevelEnded < playerInfo.LevelCurrent) playerInfo.LevelEnded = playerInfo.LevelCurrent;
    SceneObject* screen = screenWin.get();
    SceneObject* image = screen ? screen->find_child(menu_names::Image) : nullptr;
    if (!image) return;
    if (playerInfo.Star >= static_cast<int>(star.size())) {
        Log::error(where() + ": no star picture for " + std::to_string(playerInfo.Star) + " stars (" +
                   std::to_string(star.size()) + " pictures)");
        return;
    }
    if (auto* picture = image->get_component<ui::Image>())
        picture->sprite = star[static_cast<std::size_t>(playerInfo.Star)];
}

void GameManager::LoadPlayerData() {
    const PrefStore& prefs = world().prefs();
    // A missing key leaves the field's present value in place.
    if (prefs.has_key(level_current_key)) playerInfo.LevelCurrent = prefs.get_int(level_current_key);
    if (prefs.has_key(level_ended_key)) playerInfo.LevelEnded = prefs.get_int(level_ended_key);
    if (prefs.has_key(score_key)) playerInfo.Score = prefs.get_int(score_key);
}

void GameManager::SavePlayerData() {
    PrefStore& prefs = world().prefs();
    prefs.set_int(level_current_key, playerInfo.LevelCurrent);
    prefs.set_int(level_ended_key, playerInfo.LevelEnded);
    prefs.set_int(score_key, playerInfo.Score);
    // The callback holds its own copy of the text and not this, so it does not need the manager to
    // be alive when the result arrives.
    prefs.save_now([note = where()](const SaveResult& saved) {
        if (!saved.ok) Log::error(note + ": progress not saved yet: " + saved.error);
    });
}

// Keeps the best result only: with 2 stored, 1 or 2 changes nothing and 3 replaces it. A first win
// with 0 stars is still written, since the key is missing.
void GameManager::SetLevelStar(int stars) {
    PrefStore& prefs = world().prefs();
    const std::string key = stars_key(playerInfo.LevelCurrent);
    if (prefs.has_key(key) && prefs.get_int(key) >= stars) return;
    prefs.set_int(key, stars);
    Log::info("saved stars: ");
    Log::info(std::to_string(stars));
}

int GameManager::GetLevelStar() const { return world().prefs().get_int(stars_key(playerInfo.LevelCurrent)); }

CRANE_CLASS(GameManager)

}  // namespace crane
