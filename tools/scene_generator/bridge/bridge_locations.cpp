/*
 * Builds the plans for three truck-crane locations, each a Location filled in by its own function.
 * A plan lists a bridge's works in level order, so a level's number is its place in that list. The
 * spawn functions turn a bridge and level, both counted from zero, into one index that stays below
 * spawn_count. Plans, spawn function and spawn_count therefore have to change together when a
 * level is added or removed.
 */
#include "tools/scene_generator/bridge/bridge_plan.h"

namespace scenegen::bridge {

// ---------------------------------------------------------------------------------
// The truck-crane locations: bridges, levels, spawn places and how their pieces hang.

namespace {

BridgePlan plan(std::initializer_list<LevelPlan> l) { return BridgePlan{l}; }

using W = Work;

std::vector<BridgePlan> newer_bridges() {
    return {
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::ribs, 0}, {W::rails, 0}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::truss, 0}, {W::piers, 1}, {W::deck, 1}, {W::truss, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::pylon, 0}, {W::rails, 0}, {W::piers, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}, {W::piers, 2}, {W::deck, 2}, {W::piers, 3},
              {W::deck, 3}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::ribs, 0}, {W::piers, 1}, {W::deck, 1}, {W::ribs, 1}, {W::rails, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::pylon, 0}, {W::piers, 1}, {W::deck, 1}, {W::rails, 0}, {W::piers, 2},
              {W::deck, 2}, {W::pylon, 2}, {W::piers, 3}, {W::deck, 3}, {W::rails, 2}, {W::rails, 1}, {W::rails, 3}}),
    };
}

// Levels may share a spawn: bridge 2 uses 6 for levels 0 to 2 and 7 for the rest. Some indices,
// such as 2, 5 and 8 to 13, are never returned, so the result is no running count of levels. Every
// bridge from 6 up falls to the default, so a further bridge needs its own case to avoid bridge
// 6's indices.
int newer_spawn(int b, int v) {
    switch (b) {
        case 0: return v < 2 ? 0 : 1;
        case 1: return v < 2 ? 3 : 4;
        case 2: return v < 3 ? 6 : 7;
        // Levels 0 to 3 give 14 to 17; level 4 skips 18 and gives 19.
        case 3: return v < 4 ? 14 + v : 19;
        case 4: return 20 + v;
        case 5: return 28 + v;
        default: return 35 + v;
    }
}

Hanging centred_hang() {
    return {[](double h) { return h; }};  // the piece hangs centred, its top at the hook
}

}  // namespace

Location base_location() {
    Location l;
    l.stem = "bridge_base";
    l.manager = "BB_MissionManagerNew";
    l.grab = "BB_GrabPiece_New";
    l.location = 0;
    l.bridges = newer_bridges();
    l.spawn = newer_spawn;
    // The highest index is 48, from bridge 6's level 13 (35 + 13).
    l.spawn_count = 49;
    l.newer = true;
    l.scenery = "bridge_scenery_base";
    l.hang = centred_hang();
    l.free_piece_bottom = [](double) { return V3{0, 18, 0}; };
    // Bridge 3's last level takes the list after the one that is declared but unused.
    l.declared_unused = {"Mission_3_4"};
    l.list_field = [](int b, int v) { return b == 3 && v == 4 ? std::string("Mission_3_5") : field_name(b, v); };
    return l;
}

Location classic_location() {
    Location l;
    l.stem = "bridge_classic_base";
    l.manager = "BB_MissionManager";
    l.grab = "BB_GrabPiece";
    l.location = 0;
    l.bridges = {
        plan({{W::piers, 0}, {W::deck, 0}, {W::rails, 0}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}, {W::rails, 0}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::ribs, 0}, {W::piers, 1}, {W::deck, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::truss, 0}, {W::piers, 1}, {W::deck, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}, {W::piers, 2}, {W::deck, 2}, {W::pylon, 1},
              {W::rails, 0}, {W::rails, 2}}),
    };
    // Each entry is the sum of the level counts before it: 3, 5, 5, 5 and 9 levels give starts 0,
    // 3, 8, 13 and 18. A new bridge needs an entry here, since b indexes the array unchecked.
    l.spawn = [](int b, int v) {
        const int first[] = {0, 3, 8, 13, 18};
        return first[b] + v;
    };
    // One spawn for each level: the last bridge starts at 18 and has 9.
    l.spawn_count = 27;
    l.scenery = "bridge_scenery_base";
    // The piece hangs with its origin one below the hook.
    l.hang = {[](double) { return 1.0; }};
    l.free_piece_bottom = [](double) { return V3{0, 18, 0}; };
    return l;
}

Location winter_location() {
    Location l;
    l.stem = "bridge_winter";
    l.manager = "BB_MissionManager_Winter";
    l.grab = "BB_GrabPiece_Winter";
    l.location = 1;
    l.bridges = {
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::truss, 0}, {W::piers, 1}, {W::deck, 1}, {W::truss, 1}, {W::pylon, 0}}),
        plan({{W::piers, 0}, {W::deck, 0}, {W::piers, 1}, {W::deck, 1}, {W::piers, 2}, {W::deck, 2}, {W::piers, 3},
              {W::deck, 3}, {W::ribs, 1}, {W::ribs, 2}}),
    };
    // Running starts again, for bridges of 4, 7 and 10 levels; bridge 2's level 9 gets 11 + 9 =
    // 20, the last of the 21.
    l.spawn = [](int b, int v) {
        const int first[] = {0, 4, 11};
        return first[b] + v;
    };
    l.spawn_count = 21;
    l.stone = "IceStone";
    l.scenery = "bridge_scenery_winter";
    l.hang = centred_hang();
    // Made centred on its mesh at the crane, then raised 17 (the first) or 18.
    l.free_piece_bottom = [](double h) { return V3{0, 17 - h / 2, 0}; };
    return l;
}

}  // namespace scenegen::bridge
