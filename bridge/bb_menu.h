#pragma once
// The bridge menu: money, the bridges of the chosen location and the levels of the
// chosen bridge, the reward button, bridge purchases, and the start of a level. All
// that outlives a visit is in the progress keys.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane {

class BB_menu : public Behaviour {
public:
    std::vector<SpriteRef> Stars;
    SpriteRef Locked;
    SpriteRef Open;
    std::vector<Handle<SceneObject>> UI_Locations;
    // Each: a Button, child 0 the open look, child 1 the locked look. At least 4.
    std::vector<Handle<SceneObject>> UI_Bridges;
    // Each: a Button, child 0 the playable look, child 2 the locked look. At least 10.
    std::vector<Handle<SceneObject>> UI_Levels;
    std::vector<Handle<SceneObject>> UI_BridgeCost;  // at least 3
    int ChosenLocation = 0;
    int ChosenBridge = 0;
    int ChosenLevel = 0;
    int i = 0;
    int MaxBridges = 0;
    int MaxLevels = 0;
    int money = 0;
    Handle<SceneObject> MoneyText;
    Handle<SceneObject> BridgePanel;
    Handle<SceneObject> LevelsPanel;
    Handle<SceneObject> LoadingPanel;
    Handle<SceneObject> LoadingAdsPanel;
    TemplateRef RewardTemplate;
    // Levels per bridge of locations 0, 1 and 2 as their mission scenes hold them; an
    // empty list (or a bridge past its end) falls back to the fixed menu counts.
    std::vector<int> LevelCounts0;
    std::vector<int> LevelCounts1;
    std::vector<int> LevelCounts2;
    // The picture on each open card of locations 0, 1 and 2, by bridge: what that bridge
    // looks like built. A card past a list's end keeps the picture the scene gave it.
    std::vector<SpriteRef> CardPictures0;
    std::vector<SpriteRef> CardPictures1;
    std::vector<SpriteRef> CardPictures2;
    // A text that says for a while why a press did nothing.
    Handle<SceneObject> NoticeText;

    static constexpr const char* mission_scene = "BridgeConstructionLevel";
    static constexpr double loading_ads_seconds = 3.0;
    static constexpr double notice_seconds = 3.0;
    static constexpr int level_button_count = 10;
    static constexpr int bridge_button_count = 4;
    static constexpr int cost_label_count = 3;

    void on_start() override;
    void on_frame() override;

    void Butt_SelectLocation(int q);
    void Butt_SelectBridge(int q);
    void Butt_SelectLevel(int q);
    // Buys locked bridge q of the chosen location at its stored price.
    void Butt_BuyBridge(int q);
    void ButtonReward();
    void HideLoadingAdsPanel();
    void HideNotice();
    void EarnSomeMoney();
    void ForTestPurposes();

    void ArrangeBridges();
    void ArrangeLevels();
    void EnableLevels(int MaxLvl);

    static void describe(ClassBuilder<BB_menu>& c) {
        c.field("Stars", &BB_menu::Stars)
            .field("Locked", &BB_menu::Locked)
            .field("Open", &BB_menu::Open)
            .field("UI_Locations", &BB_menu::UI_Locations)
            .field("UI_Bridges", &BB_menu::UI_Bridges)
            .field("UI_Levels", &BB_menu::UI_Levels)
            .field("UI_BridgeCost", &BB_menu::UI_BridgeCost)
            .field("ChosenLocation", &BB_menu::ChosenLocation)
            .field("ChosenBridge", &BB_menu::ChosenBridge)
            .field("ChosenLevel", &BB_menu::ChosenLevel)
            .field("i", &BB_menu::i)
            .field("MaxBridges", &BB_menu::MaxBridges)
            .field("MaxLevels", &BB_menu::MaxLevels)
            .field("money", &BB_menu::money)
            .field("MoneyText", &BB_menu::MoneyText)
            .field("BridgePanel", &BB_menu::BridgePanel)
            .field("LevelsPanel", &BB_menu::LevelsPanel)
            .field("LoadingPanel", &BB_menu::LoadingPanel)
            .field("LoadingAdsPanel", &BB_menu::LoadingAdsPanel)
            .field("RewardTemplate", &BB_menu::RewardTemplate)
            .field("LevelCounts0", &BB_menu::LevelCounts0)
            .field("LevelCounts1", &BB_menu::LevelCounts1)
            .field("LevelCounts2", &BB_menu::LevelCounts2)
            .field("CardPictures0", &BB_menu::CardPictures0)
            .field("CardPictures1", &BB_menu::CardPictures1)
            .field("CardPictures2", &BB_menu::CardPictures2)
            .field("NoticeText", &BB_menu::NoticeText)
            .operation("Butt_SelectLocation", &BB_menu::Butt_SelectLocation)
            .operation("Butt_SelectBridge", &BB_menu::Butt_SelectBridge)
            .operation("Butt_SelectLevel", &BB_menu::Butt_SelectLevel)
            .operation("Butt_BuyBridge", &BB_menu::Butt_BuyBridge)
            .operation("ButtonReward", &BB_menu::ButtonReward)
            .operation("HideLoadingAdsPanel", &BB_menu::HideLoadingAdsPanel)
            .operation("HideNotice", &BB_menu::HideNotice)
            .operation("EarnSomeMoney", &BB_menu::EarnSomeMoney)
            .operation("ForTestPurposes", &BB_menu::ForTestPurposes);
    }

    // The chosen bridge's level count: the scene's list for the location, else the fixed one.
    std::optional<int> level_count() const;
    // The scene's level counts of a location, by bridge; null for another location.
    const std::vector<int>* level_counts_of(int location) const;
    // The card pictures of a location, by bridge; null for another location.
    const std::vector<SpriteRef>* card_pictures_of(int location) const;

private:
    std::string where() const;
    void notify(const std::string& text);
    void show_card_picture(int bridge);

    // The open looks' pictures as the scene gave them, taken before the first change.
    std::vector<SpriteRef> scene_card_pictures_;
};

}  // namespace crane
