#pragma once
// The crane-yard menu: main, country, locations and levels pages. Sets up the progress
// store on the first run, shows per level button whether it is locked, open or finished
// with its stars, and starts a level by storing the choice and loading "game".
//
// The pages are reached through the scene's own switches (a Play button, Back buttons);
// this class only shows the page an operation leads to.
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"
#include "engine/prefs/pref_store.h"
#include "yard/player_data.h"

namespace crane {

// The menu's record in a scene file; every key optional:
//   "playerInfo": {"LevelsCount": [10, 7, 5], "Score": 0, "Location": 0, ...}
template <>
struct FieldCodec<PlayerData> {
    static constexpr const char* name = "progress record";
    static constexpr bool has_references = false;
    static void read(PlayerData& v, const nlohmann::json& j, LoadContext& ctx);
};

class MenuManager : public Behaviour {
public:
    Handle<SceneObject> MainMenu;
    Handle<SceneObject> CountryMenu;
    Handle<SceneObject> LocationsMenu;
    Handle<SceneObject> LevelMenu;
    SpriteRef blocked;
    SpriteRef unlocked;
    // 0 to 3: the pictures of 0 to 3 stars; 4: the lock.
    std::vector<SpriteRef> star;
    // In level order; each with children "Image" and "Text" and an Image of its own.
    std::vector<Handle<SceneObject>> lvlButtons;
    // In location order; their number is the number of locations.
    std::vector<Handle<SceneObject>> locationButtons;
    Handle<SceneObject> textLoading;
    // From the scene: LevelsCount, the level count of each location.
    PlayerData playerInfo;
    int maxColumns = 5;
    float buttonsX = 60;
    float buttonsY = -60;
    float buttonsDistanceX = 120;
    float buttonsDistanceY = 160;

    static constexpr int mainMenuSelector = 0;
    static constexpr int countrySelector = 1;
    static constexpr int locationsSelector = 2;
    static constexpr int levelsSelector = 3;
    static constexpr const char* play_scene = "game";

    static PlayerData LoadPlayerData(const PrefStore& prefs);
    // Writes the whole record and saves at once; a failed save is returned.
    static void SavePlayerData(PrefStore& prefs, const PlayerData& playerInfo, SaveDone on_done = {});

    void on_start() override;

    void SelectCountry(int CountryNum);
    void SelectLocation(int locNum);
    void LoadLevel(int levelID);

    void SelectMenu(int i);
    void UpdateStars(int n);
    void ArrangeLocations();
    void ArrangeLevels();

    static void describe(ClassBuilder<MenuManager>& c) {
        c.field("MainMenu", &MenuManager::MainMenu)
            .field("CountryMenu", &MenuManager::CountryMenu)
            .field("LocationsMenu", &MenuManager::LocationsMenu)
            .field("LevelMenu", &MenuManager::LevelMenu)
            .field("blocked", &MenuManager::blocked)
            .field("unlocked", &MenuManager::unlocked)
            .field("star", &MenuManager::star)
            .field("lvlButtons", &MenuManager::lvlButtons)
            .field("locationButtons", &MenuManager::locationButtons)
            .field("textLoading", &MenuManager::textLoading)
            .field("playerInfo", &MenuManager::playerInfo)
            .field("maxColumns", &MenuManager::maxColumns)
            .field("buttonsX", &MenuManager::buttonsX)
            .field("buttonsY", &MenuManager::buttonsY)
            .field("buttonsDistanceX", &MenuManager::buttonsDistanceX)
            .field("buttonsDistanceY", &MenuManager::buttonsDistanceY)
            .operation("SelectCountry", &MenuManager::SelectCountry)
            .operation("SelectLocation", &MenuManager::SelectLocation)
            .operation("LoadLevel", &MenuManager::LoadLevel);
    }

private:
    std::string where() const;
    // Whether the record has the location and the scene enough level buttons for it;
    // if not, a warning naming the location.
    bool location_usable(int location) const;
};

}  // namespace crane
