#pragma once
// Lays out the yard's play scene for the stored level of the stored location: the
// crane at its place, the structures of earlier levels shown, the drop places moved to
// this level's structure, the cargo's first drop place, the tutorial. Runs once, when
// the scene is created, before any behaviour starts. Also carries the older menu's ten
// set-ups (level objects, the swaying ship, the sky).
//
// A stored location past the packs reads as location 0, and a stored level past its
// pack (a finished location not moved on) goes where EndLevel would: level 0 of the
// next location, or the menu after the last; both are logged as warnings. A pack whose
// arrays are shorter than its levels is logged and the missing entries left out.
#include <vector>

#include "engine/core/class_builder.h"
#include "engine/ui/text.h"
#include "yard/player_data.h"
#include "yard/sway_ship.h"

namespace crane {

struct LevelPack {
    std::vector<Handle<Transform>> excavatorPlaces;
    std::vector<Handle<SceneObject>> bridges;
    std::vector<Handle<SceneObject>> tutorials;
    std::vector<int> startPositions;
};

class LevelController : public Behaviour {
public:
    Handle<Transform> excavator;
    Handle<Transform> dropplaces;
    std::vector<LevelPack> locations;
    std::vector<Handle<SceneObject>> level1, level2, level3, level4, level5, level6, level7, level8, level9, level10;
    Handle<ui::Text> mission_goal;  // the goal's text; no operation writes it
    int level1_goal = 0, level2_goal = 0, level3_goal = 0, level4_goal = 0, level5_goal = 0, level6_goal = 0,
        level7_goal = 0, level8_goal = 0, level9_goal = 0, level10_goal = 0;
    Handle<SwayShip> swayShip;
    MaterialRef skyCalm;
    MaterialRef skyStorm;

    // The objects of the older set-up n (1..10); null for other numbers.
    std::vector<Handle<SceneObject>>* level_objects(int n);

    void InitLevel(PlayerData playerData);
    void Level1() { set_up_level(1); }
    void Level2() { set_up_level(2); }
    void Level3() { set_up_level(3); }
    void Level4() { set_up_level(4); }
    void Level5() { set_up_level(5); }
    void Level6() { set_up_level(6); }
    void Level7() { set_up_level(7); }
    void Level8() { set_up_level(8); }
    void Level9() { set_up_level(9); }
    void Level10() { set_up_level(10); }

    void on_create() override;

    static void describe(ClassBuilder<LevelController>& c);

private:
    void set_up_level(int n);
    // The level to lay out is not in the packs: move on as EndLevel would.
    void move_past_finished(PlayerData& playerData);
};

// A pack in a scene file: {"excavatorPlaces": [...], "bridges": [...], "tutorials": [...],
// "startPositions": [...]}; every key may be left out.
template <>
struct FieldCodec<LevelPack> {
    static constexpr const char* name = "level pack";
    static constexpr bool has_references = true;
    static void read(LevelPack& v, const nlohmann::json& j, LoadContext& ctx);
    static void remap(LevelPack& v, const RemapTable& map);
};

}  // namespace crane
