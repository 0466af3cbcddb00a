#pragma once
// The older ten-level yard menu: an opening page and a level-select page. A chosen level
// goes to LevelInfo::level_id and the play scene at build index 1 loads; the pages show
// which levels are passed from LevelInfo's flags. Nothing here is stored.
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"

namespace crane {

class Menu : public Behaviour {
public:
    Handle<SceneObject> start_GUI;
    Handle<SceneObject> level_select_GUI;
    // The star image of each level; only levels 1 to 8 change.
    Handle<ui::Image> level1Stars, level2Stars, level3Stars, level4Stars, level5Stars;
    Handle<ui::Image> level6Stars, level7Stars, level8Stars, level9Stars, level10Stars;
    SpriteRef stars1;  // not passed
    SpriteRef stars2;  // passed
    Handle<SceneObject> loadScreen;
    // Index level - 1: hidden once the level is passed.
    std::vector<Handle<SceneObject>> levelLocked;
    // Index level - 1: hidden while the level is not passed.
    std::vector<Handle<SceneObject>> levelOpened;

    static constexpr int play_scene_index = 1;
    static constexpr int shown_levels = 8;

    void on_start() override;
    void on_frame() override;

    void LevelSelectGUI();
    void StartGUI();
    void Level(int id);
    void Leve1() { Level(1); }
    void Level2() { Level(2); }
    void Level3() { Level(3); }
    void Level4() { Level(4); }
    void Level5() { Level(5); }
    void Level6() { Level(6); }
    void Level7() { Level(7); }
    void Level8() { Level(8); }
    void Level9() { Level(9); }
    void Level10() { Level(10); }

    static void describe(ClassBuilder<Menu>& c) {
        c.field("start_GUI", &Menu::start_GUI)
            .field("level_select_GUI", &Menu::level_select_GUI)
            .field("level1Stars", &Menu::level1Stars)
            .field("level2Stars", &Menu::level2Stars)
            .field("level3Stars", &Menu::level3Stars)
            .field("level4Stars", &Menu::level4Stars)
            .field("level5Stars", &Menu::level5Stars)
            .field("level6Stars", &Menu::level6Stars)
            .field("level7Stars", &Menu::level7Stars)
            .field("level8Stars", &Menu::level8Stars)
            .field("level9Stars", &Menu::level9Stars)
            .field("level10Stars", &Menu::level10Stars)
            .field("stars1", &Menu::stars1)
            .field("stars2", &Menu::stars2)
            .field("loadScreen", &Menu::loadScreen)
            .field("levelLocked", &Menu::levelLocked)
            .field("levelOpened", &Menu::levelOpened)
            .operation("LevelSelectGUI", &Menu::LevelSelectGUI)
            .operation("StartGUI", &Menu::StartGUI)
            .operation("Level", &Menu::Level)
            .operation("Leve1", &Menu::Leve1)
            .operation("Level2", &Menu::Level2)
            .operation("Level3", &Menu::Level3)
            .operation("Level4", &Menu::Level4)
            .operation("Level5", &Menu::Level5)
            .operation("Level6", &Menu::Level6)
            .operation("Level7", &Menu::Level7)
            .operation("Level8", &Menu::Level8)
            .operation("Level9", &Menu::Level9)
            .operation("Level10", &Menu::Level10);
    }

private:
    Handle<ui::Image>& stars_of(int level);
};

}  // namespace crane
