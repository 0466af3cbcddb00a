#pragma once
// A mission manager's level table: for each (bridge, level) it knows, the target list,
// the crane's spawn place and what else set-up shows. Each manager class holds its own
// table; the look-up and the showing of earlier levels are written once here.
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace crane {

using MissionTargetList = std::vector<Handle<SceneObject>>;

template <class M>
struct MissionLevel {
    using ListField = MissionTargetList M::*;

    int bridge = 0;
    int level = 0;
    ListField list = nullptr;
    int spawn_place = 0;
    // Levels 0 to built_before - 1 of the same bridge are shown built.
    int built_before = 0;
    // Index into the manager's tutorial panels; -1: none.
    int tutor_panel = -1;
    // Count handed to the scene's PieseShower; -1: not called.
    int pieces_shown = -1;
    // The level is played with the derrick crane.
    bool derek_crane = false;
};

// Rows for levels 0, 1, ... of one bridge, one list each, on consecutive spawn places.
template <class M>
void add_level_run(std::vector<MissionLevel<M>>& table, int bridge,
                   std::initializer_list<typename MissionLevel<M>::ListField> lists, int first_spawn_place) {
    int level = 0;
    for (auto list : lists) {
        MissionLevel<M> row;
        row.bridge = bridge;
        row.level = level;
        row.list = list;
        row.spawn_place = first_spawn_place + level;
        table.push_back(row);
        ++level;
    }
}

template <class M>
const MissionLevel<M>* find_mission_level(std::span<const MissionLevel<M>> table, int bridge, int level) {
    for (const auto& row : table)
        if (row.bridge == bridge && row.level == level) return &row;
    return nullptr;
}

// Activates the objects of the lists of the earlier levels that the row names, level by
// level, each list in order.
template <class M>
void show_earlier_levels_built(M& manager, std::span<const MissionLevel<M>> table, const MissionLevel<M>& row) {
    for (int earlier = 0; earlier < row.built_before; ++earlier) {
        const MissionLevel<M>* done = find_mission_level(table, row.bridge, earlier);
        if (!done) continue;
        for (auto& piece : manager.*(done->list))
            if (piece) piece->set_active(true);
    }
}

class World;

// Gives the object the pose of places[index]. False, with a warning naming the manager,
// when the object or the place is missing.
bool place_at_spawn(const Handle<SceneObject>& object, const std::vector<Handle<Transform>>& places, int index,
                    std::string_view manager);
// Activates list[index] when the scene has it.
void show_listed(const std::vector<Handle<SceneObject>>& list, int index);

// The greetings panel greets the location's very first level only.
void show_greetings(const Handle<SceneObject>& panel, int bridge, int level);

// A (bridge, level) pair that the table does not know: says so and returns to the menu.
void leave_unknown_mission(World& world, std::string_view manager, int bridge, int level);

// The row of (bridge, level), its target list and spawn place copied out; null, after
// leaving for the menu, when the table does not know it.
template <class M>
const MissionLevel<M>* begin_mission(M& manager, std::span<const MissionLevel<M>> table, std::string_view name,
                                     int bridge, int level, MissionTargetList& targets, int& spawn_place) {
    const MissionLevel<M>* row = find_mission_level(table, bridge, level);
    if (!row) {
        leave_unknown_mission(manager.world(), name, bridge, level);
        return nullptr;
    }
    targets = manager.*(row->list);
    spawn_place = row->spawn_place;
    return row;
}

// Opens the target list (see open_target_list); false, with a warning naming the manager
// and the mission, when it is empty.
bool open_mission_targets(const MissionTargetList& targets, std::string_view manager, int bridge, int level);

}  // namespace crane
