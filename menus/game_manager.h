#pragma once
// A small game-state manager for a play scene: play, pause, win and lose with their
// screens and time scale, the best stars of the current level, and the ways out to
// "game" (restart) and "menu". Its record is its own, under keys without a location:
// "LevelCurrent", "LevelEnded", "Score" and the stars "lvl" level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"
#include "menus/game_state.h"

namespace crane {

class GameManager : public Behaviour {
public:
    struct PlayerData {
        std::int32_t LevelCurrent = 0;
        std::int32_t LevelEnded = 0;
        std::int32_t LevelMax = 0;  // not used
        std::int32_t Score = 0;
        std::int32_t Star = 0;      // stars of this attempt, 0 to 3
    };

    Handle<SceneObject> screenGame;
    Handle<SceneObject> screenPause;  // no operation shows it
    // Its child "Image" shows the stars.
    Handle<SceneObject> screenWin;
    Handle<SceneObject> screenLose;
    GameState gameState = GameState::Play;
    PlayerData playerInfo;
    // Pictures of 0 to 3 stars.
    std::vector<SpriteRef> star;

    static constexpr const char* play_scene = "game";
    static constexpr const char* menu_scene = "menu";
    static constexpr const char* level_page_key = "param_level";

    void on_start() override;

    // "Play", "Pause", "Win" or "Lose", spelled exactly.
    void ChangeState(const std::string& state);
    void LevelRestart();
    void LoadMenu();
    void LoadMenulLevel();
    void Win();
    void Lose();

    void LoadPlayerData();
    void SavePlayerData();
    void SetLevelStar(int stars);
    int GetLevelStar() const;

    static void describe(ClassBuilder<GameManager>& c) {
        c.field("screenGame", &GameManager::screenGame)
            .field("screenPause", &GameManager::screenPause)
            .field("screenWin", &GameManager::screenWin)
            .field("screenLose", &GameManager::screenLose)
            .field("gameState", &GameManager::gameState)
            .field("playerInfo", &GameManager::playerInfo)
            .field("star", &GameManager::star)
            .operation("ChangeState", &GameManager::ChangeState)
            .operation("LevelRestart", &GameManager::LevelRestart)
            .operation("LoadMenu", &GameManager::LoadMenu)
            .operation("LoadMenulLevel", &GameManager::LoadMenulLevel)
            .operation("Win", &GameManager::Win)
            .operation("Lose", &GameManager::Lose);
    }

private:
    void leave_for_menu(int level_page);
    std::string where() const;
};

// The record in a scene file; every key optional:
//   "playerInfo": {"LevelCurrent": 4, "LevelEnded": 2, "Score": 0, "Star": 0}
template <>
struct FieldCodec<GameManager::PlayerData> {
    static constexpr const char* name = "game record";
    static constexpr bool has_references = false;
    static void read(GameManager::PlayerData& v, const nlohmann::json& j, LoadContext& ctx);
};

}  // namespace crane
