#pragma once
// The mission's course, shared by the four managers: moving on to the next target,
// recording the win, the win panel's next button and the buttons that leave the scene.
// The managers pass their own location index and scene build index.
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace crane {

class World;

inline constexpr int menu_scene_index = 0;

enum class TargetStep {
    none_left,    // there was no active target
    last_filled,  // the target filled was the last one
    next_active,  // the next target is active
};
// Retires the active target (deactivates it and counts on) and activates the next one.
TargetStep retire_active_target(const std::vector<Handle<SceneObject>>& targets, int& current_target);

// The ads manager is asked and nobody waits; a scene without one goes on without it.
void ask_for_interstitial();

// Three stars for (bridge, level), the pay, the next level or bridge opened; then the win
// panel and a stopped clock.
void record_mission_win(World& world, int location, int bridge, int level, SceneObject* win_panel);

enum class SaveBeforeLoad { no, when_next_level_on_bridge };
// The next level of this bridge if its key exists, else the next bridge's first level if
// that bridge is open, else the menu.
void go_to_next_mission(World& world, int location, int bridge, int level, int mission_scene,
                        SaveBeforeLoad save = SaveBeforeLoad::no);

// Time back to normal, then the scene.
void leave_mission(World& world, int scene_index);

}  // namespace crane
